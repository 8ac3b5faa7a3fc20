#pragma once

#include <xmmintrin.h>

namespace quelmont::dsp
{

/** Flushes denormals to zero (FTZ and DAZ) while in scope; restores the previous mode. */
class ScopedFlushDenormals
{
public:
    ScopedFlushDenormals() noexcept : previous (_mm_getcsr())   { _mm_setcsr (previous | 0x8040u); }
    ~ScopedFlushDenormals() noexcept                            { _mm_setcsr (previous); }

    ScopedFlushDenormals (const ScopedFlushDenormals&) = delete;
    ScopedFlushDenormals& operator= (const ScopedFlushDenormals&) = delete;

private:
    unsigned int previous;
};

} // namespace quelmont::dsp
