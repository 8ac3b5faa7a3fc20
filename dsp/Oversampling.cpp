/*
 * Builds the filter tables of the oversampling layers. The engine half-band is computed on first
 * use from a Kaiser-windowed sinc. The two key filters are expanded at compile time from stored
 * half tables by mirroring. Callers get references to function-local statics, so each table is
 * built once and shared by every caller.
 */
#include "Oversampling.h"

#include <cmath>

namespace quelmont::dsp
{

namespace
{
    constexpr double pi = 3.141592653589793;

    // Modified Bessel function of the first kind, order 0, by its power series.
    double besselI0 (double x) noexcept
    {
        // Each term is the previous one times (x x / 4) / k squared. The loop stops once a term
        // drops below 1e-17 of the sum, or after 199 terms. For x = 0 the first new term is 0 and
        // the result is 1.
        double sum = 1.0, term = 1.0;
        const auto q = x * x * 0.25;

        for (int k = 1; k < 200 && term > sum * 1.0e-17; ++k)
        {
            term *= q / ((double) k * (double) k);
            sum += term;
        }

        return sum;
    }

    template <size_t N>
    constexpr std::array<double, 2 * N - 2> symmetricTable (const std::array<double, N>& firstHalf) noexcept
    {
        // firstHalf holds indices 0 .. N-1, the last being the centre; the rest mirrors.
        std::array<double, 2 * N - 2> t {};

        for (size_t i = 0; i < N; ++i)
            t[i] = firstHalf[i];

        // Mirrors about index N - 1: for N = 17, t[17] = firstHalf[15] and t[31] = firstHalf[1],
        // so firstHalf[0] appears only once.
        for (size_t i = N; i < t.size(); ++i)
            t[i] = firstHalf[2 * (N - 1) - i];

        return t;
    }

    constexpr std::array<double, 17> keyTaps2Half {
        0.0, -8.8076395743453e-05, -0.000599429303200443, -0.001980194081185363,
        -0.003879468894874759, -0.004030133451881767, 0.000936036228928426, 0.011251648688867693,
        0.019415141024645383, 0.012566084619904293, -0.014616821609237383, -0.04557067327801163,
        -0.0438718603983701, 0.020658331190345956, 0.13927548880266005, 0.25719282027029366,
        0.30668221317371885
    };

    constexpr std::array<double, 33> keyTaps4Half {
        0.0, -7.492188499516e-06, -3.5356346773861e-05, -0.000107974557242576,
        -0.000257493444266457, -0.000514712403545788, -0.000890998634924323, -0.001354353925260606,
        -0.001807290979789014, -0.002078480697452932, -0.001941065489353673, -0.00116592813195303,
        0.000392555733468324, 0.002695727930951682, 0.005436824895593379, 0.008013984329345128,
        0.009595307459977291, 0.009291352144559409, 0.00641782893555216, 0.000794079831054467,
        -0.007006614272247322, -0.015548061695192747, -0.022637176484602353, -0.025670313015404837,
        -0.022178089920048338, -0.01045924521972761, 0.009852287525899254, 0.03744983549198409,
        0.06936844424450234, 0.10139272764006212, 0.128797740272358, 0.147268584259007,
        0.15378673342394086
    };
}

//==============================================================================
const std::array<double, 351>& halfbandTaps() noexcept
{
    static const auto taps = []
    {
        constexpr int centre = 175;
        const auto beta = 3.8 * pi;
        const auto windowNorm = besselI0 (beta);

        std::array<double, 351> h {};
        double sum = 0.0;

        for (int n = 0; n < 351; ++n)
        {
            const auto d = n - centre;

            // Half-band: every tap at an even, non-zero distance from the centre is zero.
            if (d != 0 && d % 2 == 0)
                continue;

            // r runs from -1 to 1, so the window is 1 at the centre and falls to 1 / I0(beta) at
            // both ends.
            const auto r = (double) d / centre;
            const auto window = besselI0 (beta * std::sqrt (1.0 - r * r)) / windowNorm;
            // Sinc with its cutoff at a quarter of the rate, taking its limit 0.5 at the centre;
            // at d = 1 it is 1 / pi, about 0.318, before windowing.
            const auto sinc = d == 0 ? 0.5 : std::sin (0.5 * pi * d) / (pi * d);
            h[(size_t) n] = sinc * window;
            sum += h[(size_t) n];
        }

        // Dividing by the sum of the taps gives unity gain at DC.
        for (auto& tap : h)
            tap /= sum;

        return h;
    }();

    return taps;
}

const std::array<double, 32>& keyTaps2() noexcept
{
    static constexpr auto table = symmetricTable (keyTaps2Half);
    return table;
}

const std::array<double, 64>& keyTaps4() noexcept
{
    static constexpr auto table = symmetricTable (keyTaps4Half);
    return table;
}

} // namespace quelmont::dsp
