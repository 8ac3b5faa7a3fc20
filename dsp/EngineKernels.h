#pragma once

#include <cstddef>

namespace quelmont::dsp::kernels
{

/** The block stages of the engine, compiled for every instruction set Highway supports
    and dispatched to the best one the processor has (chosen by choosePath). None keeps
    state between calls except through the state arrays it is handed. The element-wise
    passes (envelopePass, levelPass, gainPass, logBlock, expBlock) work in whole vectors:
    their arrays need room for n rounded up to a multiple of 16. */

/** Chooses the instruction set of every kernel now rather than at the first call, so
    the choice is not made on the audio thread. */
void choosePath() noexcept;

/** FIR with symmetric taps (taps[k] = taps[length - 1 - k], length even) over a block:
    y[j] = sum over k < length of taps[k] x[j + k], for j < n. x holds length - 1
    samples of history before the first new one. */
void symmetricFirBlock (const double* x, const double* taps, size_t length, double* y, size_t n) noexcept;

/** Key interpolator, its phases side by side: out[phases m + i] = sum over q < 16 of
    table[phases q + i] x[m + q], for m < n and i < phases (2 or 4). */
void interpolatePhases (const double* x, const double* table, size_t phases, double* out, size_t n) noexcept;

/** Gain decimator on gains minus one: y[m] = 1 + sum over j < taps of
    reversedTaps[j] g[stride m + j], for m < n. */
void decimateGains (const double* g, const double* reversedTaps, size_t taps, size_t stride, double* y, size_t n) noexcept;

/** The mid and side key filters side by side: five direct-form-I sections per lane.
    io holds (mid, side) pairs, filtered in place. coefficients holds per section
    b0, b1, b2, c1, c2 for each lane ([section][coefficient][lane]); state per
    section x1, x2, y1, y2 for each lane ([section][state][lane]), updated. */
void keyFilterPair (double* io, size_t n, const double* coefficients, double* state) noexcept;

/** The 90-degree allpass networks of one or two key channels, all chains side by side.
    keyA and keyB point at the first new key sample with the one before it at [-1];
    out receives per sample and channel the outputs of the chain fed x[n-1] and of the
    chain fed x[n]. state: [section][x1, x2, y1, y2][lane] over 2 x channels lanes. */
void allpassChains (const double* keyA, const double* keyB, double* out, size_t n, size_t channels, double* state) noexcept;

/** Peak magnitude (the larger of the channels') and envelope power, the larger of the
    channels' (a^2 + b^2) x 0.354, from the keys and the allpass outputs; keyB unused for
    one channel. */
void envelopePass (const double* keyA, const double* keyB, const double* allpassOut, size_t channels,
                   double* peak, double* power, size_t n) noexcept;

/** The vector pass of the gain computer before the smoothing recursions. */
struct LevelPassSettings
{
    double crestDb, thresholdMinusKnee, knee, slope;
    double releasePeakTau, detectorRate;
    bool filterMode;
};

/** From peak magnitudes and smoothed powers: levels after the crest offset, the knee
    targets of both paths and the peak path's release coefficient (or cutoff in the
    filter mode). */
void levelPass (const LevelPassSettings&, const double* peak, const double* power,
                double* peakLevel, double* rmsLevel, double* peakTarget, double* peakRelease,
                double* rmsTarget, size_t n) noexcept;

/** Combines the smoothed gains in dB (mode 0 soft minimum, 1 peak only, 2 RMS only)
    and writes the linear gain minus one. */
void gainPass (const double* peakGain, const double* rmsGain, int mode, double* gainMinusOne, size_t n) noexcept;

/** Vector natural logarithm and exponential as the passes use them, for tests of
    their error bounds. */
void logBlock (const double* x, double* y, size_t n) noexcept;
void expBlock (const double* x, double* y, size_t n) noexcept;

} // namespace quelmont::dsp::kernels
