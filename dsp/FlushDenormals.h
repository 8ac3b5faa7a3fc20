#pragma once

#if defined (__SSE__) || defined (_M_X64)
 #include <xmmintrin.h>
#endif

namespace quelmont::dsp
{

/** Flushes denormals to zero (FTZ and DAZ on x86, FZ on arm64) while in scope;
    restores the previous mode. Elsewhere it does nothing. */
class ScopedFlushDenormals
{
public:
   #if defined (__SSE__) || defined (_M_X64)
    ScopedFlushDenormals() noexcept : previous (_mm_getcsr())   { _mm_setcsr (previous | 0x8040u); }
    ~ScopedFlushDenormals() noexcept                            { _mm_setcsr (previous); }
   #elif defined (__aarch64__)
    ScopedFlushDenormals() noexcept
    {
        asm volatile ("mrs %0, fpcr" : "=r" (previous));
        const unsigned long long flushed = previous | (1ull << 24);
        asm volatile ("msr fpcr, %0" : : "r" (flushed));
    }

    ~ScopedFlushDenormals() noexcept                            { asm volatile ("msr fpcr, %0" : : "r" (previous)); }
   #else
    ScopedFlushDenormals() noexcept = default;
   #endif

    ScopedFlushDenormals (const ScopedFlushDenormals&) = delete;
    ScopedFlushDenormals& operator= (const ScopedFlushDenormals&) = delete;

private:
   #if defined (__SSE__) || defined (_M_X64)
    unsigned int previous;
   #elif defined (__aarch64__)
    unsigned long long previous;
   #endif
};

} // namespace quelmont::dsp
