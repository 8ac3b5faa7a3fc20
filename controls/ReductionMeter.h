#pragma once

#include "lookandfeel/ScalableComp.h"

#include <optional>

namespace quelmont
{

//==============================================================================
/** The vertical bar of the gain-reduction meter with its holds and the "+" and "-"
    marks of the zoom clicks. Levels are in dB, positive downwards from the zero line.
    Levels that are not finite are not taken: the previous one stays. Message thread only. */
class ReductionMeter : public ScalableComp,
                       public juce::ActionBroadcaster
{
public:
    ReductionMeter();

    /** The two channel levels and a third value kept as it is; repaints only the strips
        where the bar end and the holds moved. */
    void setLevels (float a, float b, float c);

    void setMeterMode (int);
    void setZeroOffset (float);
    void setPixelsPerDb (float);
    /** -1 lights the "-" mark, 1 the "+" mark, 0 neither. */
    void setMarkerState (int);

    float getLevel() const noexcept         { return level; }
    float getLowHold() const noexcept       { return lowHold; }
    float getHighHold() const noexcept      { return highHold; }
    float getPixelsPerDb() const noexcept   { return pixelsPerDb; }
    float getZeroOffset() const noexcept    { return zeroOffset; }
    int getMeterMode() const noexcept       { return meterMode; }
    int getMarkerState() const noexcept     { return markerState; }

    void paint (juce::Graphics&) override;

    static constexpr int holdTime = 100;           // calls before a hold starts to move
    static constexpr float holdStep = 0.075f;      // dB per call once it moves

private:
    struct Drawn { float bar, low, high; };
    Drawn positions() const noexcept;
    void forgetDrawnPositions();

    float pixelsPerDb = 22.0f, zeroOffset = 0.0f;
    int meterMode = 0;
    juce::Colour barColour { 0xff0582ff }, holdColour { 0x320582ff };
    float inputA = 0.0f, inputB = 0.0f, inputC = 0.0f, level = 0.0f;
    float lowHold = 0.0f, highHold = 0.0f;
    int lowHoldCount = 0, highHoldCount = 0;
    int markerState = 0, minusIntensity = 0, plusIntensity = 0;
    std::optional<Drawn> drawn;
};

//==============================================================================
/** The dB scale beside the meter: labels and ticks spaced by the meter's pixels per
    dB, counted from the zero line (gain reduction) or from the total gain (mode 1). */
class ReductionMeterScale : public ScalableComp,
                            public juce::ActionBroadcaster
{
public:
    ReductionMeterScale();

    /** Each repaints the scale when the value changed; a value that is not finite is
        not taken. */
    void setScaleMode (int);
    void setOffset (float);
    void setPixelsPerDb (float);

    int getScaleMode() const noexcept       { return scaleMode; }
    float getOffset() const noexcept        { return offset; }
    float getPixelsPerDb() const noexcept   { return pixelsPerDb; }

    void paint (juce::Graphics&) override;

    static constexpr float topMargin = 5.0f;

private:
    juce::Colour tickColour { 0x96ffffff }, minorTickColour { 0x96ffffff }, labelColour { 0xffffffff };
    float offset = 0.0f, pixelsPerDb = 22.0f;
    int scaleMode = 0;
};

//==============================================================================
/**
    The meter column: the bar, its scale and a two-line title, showing the gain
    reduction (mode 0) or the total gain (mode 1) in seven zoom steps. Clicking the
    title toggles the mode; clicking the lower half of the meter zooms out, the upper
    half zooms in while the level still fits; the wheel zooms too. Clicks and the
    automatic widening send "ReductionMeterDisplay_change"; the wheel sends nothing.

    Zooming in and the automatic widening test the level against the same scaled
    pixels per dB and the same visible height, so a zoom-in is never undone by the
    next frame. Message thread only.
*/
class ReductionMeterDisplay : public ScalableComp,
                              public juce::ActionBroadcaster
{
public:
    ReductionMeterDisplay();

    void setDisplayMode (int mode, bool notify);
    void setRangeIndex (int index, bool notify);
    void toggleDisplayMode();
    void widenRange();
    void narrowRange();
    bool canNarrow() const;

    /** Feeds the meter and widens the range while the level leaves it. */
    void setLevels (float a, float b, float c);
    /** Makeup, dry mix and output gain in dB, for the total-gain zero line. */
    void setGainSettings (float makeupDb, float dryMixDb, float outputGainDb);
    void updateRange();

    int getDisplayMode() const noexcept     { return displayMode; }
    int getRangeIndex() const noexcept      { return rangeIndex; }
    const ReductionMeter& getMeter() const noexcept             { return meter; }
    const ReductionMeterScale& getMeterScale() const noexcept   { return meterScale; }
    ReductionMeter& getMeter() noexcept                         { return meter; }
    ReductionMeterScale& getMeterScale() noexcept               { return meterScale; }

    /** Pixels per dB at scale 1.0, by display mode and range index. */
    static int unscaledPixelsPerDb (int mode, int index) noexcept;

    void mouseMove (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override;
    void paint (juce::Graphics&) override;
    void resized() override;

    static constexpr const char* changeMessage = "ReductionMeterDisplay_change";
    static constexpr int maxRangeIndex = 6;

private:
    int scaledPixelsPerDb (int index) const noexcept;
    /** The dB that fit the meter below its zero line at that range index. */
    float visibleDbAt (float pixelsPerDbAtIndex) const noexcept;
    void sendChange()       { sendActionMessage (changeMessage); }

    ReductionMeter meter;
    ReductionMeterScale meterScale;
    int displayMode = 0, rangeIndex = 0;
    float makeupDb = 0.0f, dryMixDb = 0.0f, outputGainDb = 0.0f;
};

} // namespace quelmont
