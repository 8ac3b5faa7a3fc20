#pragma once

namespace quelmont
{

//==============================================================================
/**
    The brightness of the two release LEDs, worked out once per frame from the gain
    reductions of the peak and the RMS path. The path that reduces more lights fully;
    the other one lights too while it comes within 0.25 dB, the dimmer the further
    away. A path out of play fades by half each frame and goes dark below 0.01.
*/
class ReleaseLedLevels
{
public:
    /** Reductions in dB, positive under reduction. peakCrest is PEAK CREST's knob
        position: at exactly 0 only the peak path works, at exactly 1 only RMS. A
        reading that is not finite counts as no reduction. */
    void update (float peakReduction, float rmsReduction, double peakCrest) noexcept;

    float getPeak() const noexcept      { return peak; }
    float getRms() const noexcept       { return rms; }

private:
    static float decayed (float level) noexcept;

    float peak = 0.0f, rms = 0.0f;
};

} // namespace quelmont
