/*
 * Builds the filter coefficient arrays of the reference resamplers from the shared dsp tap tables,
 * and instantiates each precision and rate the tests use. The halfband pair splits one table into
 * its even taps and a single centre tap. The polyphase interpolator deals the key table out into L
 * branches, while the polyphase decimator copies it whole. Float-to-double and double-to-float
 * state transfer between halfband decimators is instantiated explicitly, so a precision switch can
 * carry the filter's memory across.
 */
#include "Oversampling.h"


namespace quelmont::reference
{

//==============================================================================
template <typename T>
HalfbandInterpolator<T>::HalfbandInterpolator() noexcept
{
    const auto& h = halfbandTaps();

    // Only the even taps are used: k runs from 0 to 175, reading h[0], h[2], ..., h[350]. The
    // factor 2 makes up for the zeros that doubling the rate inserts, so the interpolator's
    // branches carry gain 2 while the decimator uses the taps as they are.
    for (size_t k = 0; k < branchLength; ++k)
        taps[k] = static_cast<T> (2.0 * h[2 * k]);

    centreTap = static_cast<T> (2.0 * h[175]);
}

template <typename T>
HalfbandDecimator<T>::HalfbandDecimator() noexcept
{
    const auto& h = halfbandTaps();

    for (size_t k = 0; k < branchLength; ++k)
        taps[k] = static_cast<T> (h[2 * k]);

    centreTap = static_cast<T> (h[175]);
}

template <typename T>
void HalfbandDecimator<T>::reset() noexcept
{
    history.fill (T());
    firstDelay.fill (T());
    firstPos = 0;
}

template <typename T>
template <typename Other>
void HalfbandDecimator<T>::takeStateFrom (const HalfbandDecimator<Other>& other) noexcept
{
    history.assignFrom (other.history);

    // The delay line is copied element by element together with its read position, so the next
    // process call reads the same delayed first sample the other decimator would have read.
    for (size_t i = 0; i < centreDelay; ++i)
        firstDelay[i] = static_cast<T> (other.firstDelay[i]);

    firstPos = other.firstPos;
}

template class HalfbandInterpolator<float>;
template class HalfbandInterpolator<double>;
template class HalfbandDecimator<float>;
template class HalfbandDecimator<double>;
template void HalfbandDecimator<float>::takeStateFrom (const HalfbandDecimator<double>&) noexcept;
template void HalfbandDecimator<double>::takeStateFrom (const HalfbandDecimator<float>&) noexcept;

//==============================================================================
template <typename T, size_t L, size_t C>
PolyphaseInterpolator<T, L, C>::PolyphaseInterpolator() noexcept
{
    static_assert (L == 2 || L == 4);
    // Branch i takes every L-th tap starting at i: for L = 2 the last index is 1 + 2 * 15 = 31,
    // and for L = 4 it is 3 + 4 * 15 = 63.
    const auto* table = L == 2 ? keyTaps2().data() : keyTaps4().data();

    // Economy runs single precision with the key doubled, precise with gain 4:
    // either way each branch carries gain L.
    for (size_t i = 0; i < L; ++i)
        for (size_t j = 0; j < branchLength; ++j)
            branches[i][j] = static_cast<T> ((double) L * table[i + L * j]);
}

template class PolyphaseInterpolator<float, 2, 1>;
template class PolyphaseInterpolator<float, 2, 2>;
template class PolyphaseInterpolator<double, 4, 1>;
template class PolyphaseInterpolator<double, 4, 2>;

template <size_t L>
PolyphaseDecimator<L>::PolyphaseDecimator() noexcept
{
    if constexpr (L == 2)
        table = keyTaps2();
    else
        table = keyTaps4();

    // Without this reset the history would start as zeros, and the first outputs would be a gain
    // of 0 rather than unity.
    reset();
}

template class PolyphaseDecimator<2>;
template class PolyphaseDecimator<4>;

} // namespace quelmont::reference
