#pragma once

#include <array>
#include <cstddef>
#include <utility>

namespace quelmont::dsp
{

/** A two-channel delay of N pushes: each push stores a pair and returns the pair
    stored N pushes earlier. */
template <size_t N>
class DelayRing
{
public:
    static constexpr size_t length = N;

    std::pair<double, double> push (double first, double second) noexcept
    {
        const std::pair<double, double> out { firstChannel[writeIndex], secondChannel[writeIndex] };
        firstChannel[writeIndex] = first;
        secondChannel[writeIndex] = second;
        writeIndex = writeIndex + 1 == N ? 0 : writeIndex + 1;
        return out;
    }

    void reset() noexcept
    {
        firstChannel.fill (0.0);
        secondChannel.fill (0.0);
        writeIndex = 0;
    }

private:
    std::array<double, N> firstChannel {}, secondChannel {};
    size_t writeIndex = 0;
};

} // namespace quelmont::dsp
