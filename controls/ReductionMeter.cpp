/*
 * ReductionMeter maps each dB value to a pixel row as zeroOffset + pixelsPerDb × dB and draws a
 * bar with a hold band between a falling low hold and a rising high hold; ReductionMeterScale
 * draws labelled ticks spaced by the same pixels per dB. ReductionMeterDisplay owns both and takes
 * their pixels per dB from a per-mode table at the current range index, times the UI scale. In
 * updateRange it pushes that value and the zero offsets to both. Each level update goes from the
 * display's setLevels into the meter, which repaints only the strips that moved, and may widen the
 * range by one step. Clicks, hover and the wheel change the range index or the mode, and every
 * setter that moves the mapping drops the remembered rows so the next update repaints the whole
 * bar.
 */
#include "ReductionMeter.h"

#include "lookandfeel/SharedFonts.h"

#include <cmath>

namespace quelmont
{

namespace
{
    // Scales a design value to pixels, rounding halves up for positive results: px (2.2f, 1.5f) is
    // (int) 3.8 = 3.
    int px (float n, float s) noexcept     { return (int) (n * s + 0.5f); }

    /** A pixel row kept in reach of int, for positions of levels far off the meter. */
    float row (float y, int height) noexcept    { return juce::jlimit (-2.0f, (float) height + 2.0f, y); }
}

//==============================================================================
ReductionMeter::ReductionMeter()
{
    // Opaque because paint fills every pixel with the background before drawing anything else.
    setOpaque (true);
}

// Each row passes through row(), so a level far off the meter still gives floor and ceil values
// within reach of int in the strip repaints.
ReductionMeter::Drawn ReductionMeter::positions() const noexcept
{
    const auto h = getHeight();
    return { row (zeroOffset + pixelsPerDb * level, h), row (zeroOffset + pixelsPerDb * lowHold, h),
             row (zeroOffset + pixelsPerDb * highHold, h) };
}

// Dropping the remembered rows makes the next setLevels repaint everything, since rows stored
// under the old offset, scale or mode no longer match the screen.
void ReductionMeter::forgetDrawnPositions()
{
    drawn.reset();
    repaint();
}

void ReductionMeter::setLevels (float a, float b, float c)
{
    // A level that is no number keeps the last one, so drawing never sees it.
    if (std::isfinite (a))
        inputA = a;

    if (std::isfinite (b))
        inputB = b;

    if (std::isfinite (c))
        inputC = c;

    // The bar follows the larger of the two channels; the third input is only stored.
    level = juce::jmax (inputA, inputB);

    // The low hold jumps down to any level at or below it and resets its counter. Once the counter
    // passes holdTime, it climbs by holdStep on every call without clamping, so it may pass the
    // level by under 0.075 dB before the next call snaps it back.
    if (lowHold >= level)
    {
        lowHold = level;
        lowHoldCount = 0;
    }
    else if (++lowHoldCount > holdTime)
    {
        lowHold += holdStep;
    }

    // The high hold jumps up to any level at or above it; while above zero it waits out holdTime
    // calls and then falls by holdStep, never past the level: from 6.0 towards 5.97 the step is
    // min (0.03, 0.075) = 0.03, landing exactly on the level.
    if (level >= highHold)
    {
        highHold = level;
        highHoldCount = 0;
    }
    else if (highHold > 0.0f && ++highHoldCount > holdTime)
    {
        highHold -= juce::jmin (highHold - level, holdStep);
    }

    const auto now = positions();

    // With no remembered rows, as after any mapping change, the whole meter is repainted.
    if (! drawn.has_value())
    {
        repaint();
    }
    else
    {
        // Strips between the old and new rows, grown by the bar line and hold margins.
        const auto margin = (float) (px (2.2f, scale) + px (1.5f, scale) + 1);

        // At scale 1 the margin is 2 + 2 + 1 = 5 pixels, so moving the bar end from row 40.0 to
        // 44.3 repaints rows floor (35.0) = 35 to ceil (49.3) = 50, a full-width strip 15 pixels
        // tall; an unchanged row repaints nothing.
        auto strip = [&] (float before, float after)
        {
            if (before == after)
                return;

            const auto top = (int) std::floor (juce::jmin (before, after) - margin);
            const auto bottom = (int) std::ceil (juce::jmax (before, after) + margin);
            repaint (0, top, getWidth(), bottom - top);
        };

        strip (drawn->bar, now.bar);
        strip (drawn->low, now.low);
        strip (drawn->high, now.high);
    }

    // Stored after the repaint requests, so the next call compares against the rows this call
    // asked to draw.
    drawn = now;
}

// The two modes draw a filled bar or a line with a hold band, so a real change redraws everything.
void ReductionMeter::setMeterMode (int mode)
{
    if (mode == meterMode)
        return;

    meterMode = mode;
    forgetDrawnPositions();
}

// A non-finite or unchanged offset is ignored; any other moves every row, hence the full repaint.
void ReductionMeter::setZeroOffset (float offset)
{
    if (offset == zeroOffset || ! std::isfinite (offset))
        return;

    zeroOffset = offset;
    forgetDrawnPositions();
}

void ReductionMeter::setPixelsPerDb (float k)
{
    if (k == pixelsPerDb || ! std::isfinite (k))
        return;

    pixelsPerDb = k;
    forgetDrawnPositions();
}

// Only the two mark boxes are repainted, each 20 by 10 scaled pixels centred on the width: one at
// the top holding the "-" baseline and one 20 pixels above the bottom holding the "+".
void ReductionMeter::setMarkerState (int state)
{
    if (state == markerState)
        return;

    markerState = state;
    const auto s = scale;
    const auto x = getWidth() / 2 - px (10.0f, s);
    repaint (x, px (4.0f, s), px (20.0f, s), px (10.0f, s));
    repaint (x, getHeight() - px (20.0f, s), px (20.0f, s), px (10.0f, s));
}

void ReductionMeter::paint (juce::Graphics& g)
{
    if (! isVisible())
        return;

    const auto s = scale;
    const auto w = (float) getWidth();
    const auto y0 = zeroOffset, k = pixelsPerDb;
    const auto corner = (float) px (1.0f, s);
    g.fillAll (juce::Colour (0xff040404));

    // Heights of zero or less draw nothing, so a level of 0 dB or less leaves only the background.
    auto fill = [&] (juce::Colour colour, float top, float height)
    {
        if (height > 0.0f)
        {
            g.setColour (colour);
            g.fillRoundedRectangle (0.0f, top, w, height, corner);
        }
    };

    // Mode 0 fills from the zero line down to the high hold, then draws the bar down to the level
    // over it.
    if (meterMode == 0)
    {
        fill (holdColour, y0, k * highHold);
        fill (barColour, y0, k * level);
    }
    else
    {
        // Mode 1 draws the hold band from 1.5 scaled pixels above the low hold down to the high
        // hold, and the level as a 2.2-pixel line centred on its row.
        const auto holdTop = y0 + k * lowHold - (float) px (1.5f, s);
        fill (holdColour, holdTop, y0 + k * highHold - holdTop);
        g.setColour (barColour);
        g.fillRect (0.0f, y0 + k * level - (float) px (1.1f, s), w, (float) px (2.2f, s));
    }

    // The intensities step once per paint toward the marker state and are clamped to 0..1, so each
    // mark is either fully on (alpha 255) or off; a mark changes only when something repaints its
    // box, as setMarkerState does.
    if (markerState < 0)
    {
        minusIntensity = juce::jmin (1, minusIntensity + 1);
        plusIntensity = juce::jmax (0, plusIntensity - 1);
    }
    else if (markerState > 0)
    {
        plusIntensity = juce::jmin (1, plusIntensity + 1);
        minusIntensity = juce::jmax (0, minusIntensity - 1);
    }
    else
    {
        plusIntensity = juce::jmax (0, plusIntensity - 1);
        minusIntensity = juce::jmax (0, minusIntensity - 1);
    }

    const auto centre = getWidth() / 2;

    if (plusIntensity > 0)
    {
        g.setColour (juce::Colours::white.withAlpha ((juce::uint8) (255 * plusIntensity)));
        g.setFont (SharedFonts::getSemiBoldFont ((float) px (15.0f, s)));
        g.drawSingleLineText ("+", centre, getHeight() - px (12.0f, s), juce::Justification::horizontallyCentred);
    }

    if (minusIntensity > 0)
    {
        g.setColour (juce::Colours::white.withAlpha ((juce::uint8) (255 * minusIntensity)));
        g.setFont (SharedFonts::getSemiBoldFont ((float) px (18.0f, s)));
        g.drawSingleLineText ("-", centre, px (12.0f, s), juce::Justification::horizontallyCentred);
    }
}

//==============================================================================
ReductionMeterScale::ReductionMeterScale()
{
    // Buffered, so the ticks and labels are reused until a setter or resize repaints them.
    setOpaque (true);
    setBufferedToImage (true);
}

void ReductionMeterScale::setScaleMode (int mode)
{
    if (mode != scaleMode)
    {
        scaleMode = mode;
        repaint();
    }
}

void ReductionMeterScale::setOffset (float newOffset)
{
    if (newOffset != offset && std::isfinite (newOffset))
    {
        offset = newOffset;
        repaint();
    }
}

void ReductionMeterScale::setPixelsPerDb (float k)
{
    if (k != pixelsPerDb && std::isfinite (k))
    {
        pixelsPerDb = k;
        repaint();
    }
}

void ReductionMeterScale::paint (juce::Graphics& g)
{
    if (! isVisible())
        return;

    g.fillAll (juce::Colours::black);
    const auto s = scale;
    const auto k = pixelsPerDb;
    const auto l = px (14.0f, s);
    const auto height = getHeight(), width = getWidth();

    // The negated test also returns on NaN.
    if (! (k >= 1.0f))
        return;

    // d is the label step in dB and n the sub-ticks per dB; 24 dB is the fallback when no
    // candidate spaces labels at least a label height apart.
    int d = 24, n = 0;

    // At one dB per label the spare room sets the sub-ticks: at scale 1 with k = 22 and l = 14 the
    // spare is 8 pixels, not over 10, so n = 0; k = 60 leaves 46 > 40, so n = 4.
    if (k >= (float) l)
    {
        d = 1;
        const auto spare = k - (float) l;
        n = spare > (float) px (40.0f, s) ? 4 : (spare > (float) px (10.0f, s) ? 2 : 0);
    }
    else
    {
        // Otherwise the smallest step whose spacing reaches the label height wins: with k = 5, 2 ×
        // 5 = 10 < 14 but 3 × 5 = 15, so d = 3.
        for (auto candidate : { 2, 3, 4, 6, 12 })
        {
            if ((float) candidate * k >= (float) l)
            {
                d = candidate;
                break;
            }
        }
    }

    // Minor ticks fall every dB, or every other dB when one dB is under 4 scaled pixels.
    const auto m = k < (float) px (4.0f, s) ? 2 : 1;
    // In mode 1 the loop starts 60 dB above the zero line and runs 120 dB further, so a scale
    // shifted by the total gain still has ticks across its height; rows above the top are skipped
    // and the loop stops past the bottom.
    const auto first = scaleMode == 1 ? -60 : 0;
    const auto end = (int) ((float) height / k + 1.0f) + (scaleMode == 1 ? 120 : 0);
    const auto top = px (topMargin, s);
    const auto labelReach = px (10.0f, s);
    const auto font = SharedFonts::getRegularFont ((float) l);

    auto tick = [&] (juce::Colour colour, float length, int x, int y)
    {
        g.setColour (colour);
        g.drawRect (juce::Rectangle<float> ((float) x, (float) y, length * s, s), 1.0f);
    };

    for (int i = first; i < end; ++i)
    {
        // k is truncated before multiplying, so with k = 22.6 the rows fall 22 pixels apart.
        const auto y = top + (int) k * i + (int) offset;

        if (scaleMode == 1 && y + labelReach < 0)
            continue;

        for (int j = 0; j < n; ++j)
            tick (tickColour, 2.0f, width - px (2.0f, s), y + j * (int) (k / (float) n));

        // A label is drawn only when its row is at least 4 pixels above the bottom edge; mode 1
        // prints the negated dB.
        if (i % d == 0)
        {
            if (height > y + 4)
            {
                g.setColour (labelColour);
                g.setFont (font);
                g.drawSingleLineText (juce::String (scaleMode == 1 ? -i : i), width - px (8.0f, s), y + px (4.0f, s),
                                      juce::Justification::right);
            }

            tick (tickColour, 3.0f, width - px (3.0f, s), y);
        }
        else if (i % m == 0)
        {
            tick (minorTickColour, 2.0f, width - px (2.0f, s), y);
        }

        if (scaleMode == 1 && y + labelReach > height)
            break;
    }
}

//==============================================================================
namespace
{
    // Pixels per dB at scale 1, one row per display mode; a higher index gives fewer pixels per dB
    // and therefore a wider visible range.
    constexpr int rangeTable[2][7] =
    {
        { 58, 29, 21, 14, 11, 8, 5 },   // gain reduction
        { 42, 21, 16, 10, 8, 6, 4 },    // total gain
    };
}

// Any mode other than 1 reads the gain-reduction row, and the index is clamped to
// 0..maxRangeIndex, so no argument reads past the table.
int ReductionMeterDisplay::unscaledPixelsPerDb (int mode, int index) noexcept
{
    return rangeTable[mode == 1 ? 1 : 0][juce::jlimit (0, maxRangeIndex, index)];
}

ReductionMeterDisplay::ReductionMeterDisplay()
{
    meter.setInterceptsMouseClicks (false, false);
    meterScale.setInterceptsMouseClicks (false, false);
    addAndMakeVisible (meter);
    addAndMakeVisible (meterScale);
}

int ReductionMeterDisplay::scaledPixelsPerDb (int index) const noexcept
{
    return px ((float) unscaledPixelsPerDb (displayMode, index), scale);
}

// Mode 0 uses the whole meter height and mode 1 uses 70 % of it: a 300-pixel meter at 22 pixels
// per dB shows 300 / 22 ≈ 13.6 dB in mode 0.
float ReductionMeterDisplay::visibleDbAt (float k) const noexcept
{
    const auto h = (float) meter.getHeight();
    return (displayMode == 1 ? h * 0.7f : h) / k;
}

void ReductionMeterDisplay::setDisplayMode (int mode, bool notify)
{
    // Only the two modes exist; anything else would index past the range table.
    if (mode == 0 || mode == 1)
    {
        displayMode = mode;
        meterScale.setScaleMode (mode);
        meter.setMeterMode (mode);
        updateRange();
    }

    // The notification is sent even when the mode was rejected.
    if (notify)
        sendChange();
}

void ReductionMeterDisplay::setRangeIndex (int index, bool notify)
{
    rangeIndex = juce::jlimit (0, maxRangeIndex, index);
    updateRange();

    if (notify)
        sendChange();
}

// Toggling always notifies and repaints the title lines.
void ReductionMeterDisplay::toggleDisplayMode()
{
    setDisplayMode (displayMode == 0 ? 1 : 0, false);
    sendChange();
    repaint();
}

// At the largest index nothing changes and no message is sent.
void ReductionMeterDisplay::widenRange()
{
    if (rangeIndex >= maxRangeIndex)
        return;

    ++rangeIndex;
    updateRange();
    sendChange();
}

void ReductionMeterDisplay::narrowRange()
{
    if (rangeIndex <= 0 || ! canNarrow())
        return;

    --rangeIndex;
    updateRange();
    sendChange();
}

// The level must stay below the visible dB at the next narrower index, truncated to a whole
// number, while setLevels widens only past the untruncated value. The truncated value is never
// larger, so a level that allowed narrowing cannot trigger widening: at 29 pixels per dB on a
// 300-pixel meter the limit is (int) 10.34 = 10.
bool ReductionMeterDisplay::canNarrow() const
{
    // The same scaled pixels per dB and visible height as the widening in setLevels.
    return rangeIndex >= 1
        && meter.getLevel() < (float) (int) visibleDbAt ((float) scaledPixelsPerDb (rangeIndex - 1));
}

void ReductionMeterDisplay::setLevels (float a, float b, float c)
{
    meter.setLevels (a, b, c);

    // Widens at most one step per call; a level far beyond the range keeps widening on later calls
    // until it fits or the index reaches its maximum.
    if (meter.getLevel() > visibleDbAt (meter.getPixelsPerDb()))
        widenRange();
}

void ReductionMeterDisplay::setGainSettings (float makeup, float dryMix, float outputGain)
{
    // All three values must be finite, or none is taken.
    if (! (std::isfinite (makeup) && std::isfinite (dryMix) && std::isfinite (outputGain)))
        return;

    if (makeup == makeupDb && dryMix == dryMixDb && outputGain == outputGainDb)
        return;

    makeupDb = makeup;
    dryMixDb = dryMix;
    outputGainDb = outputGain;
    updateRange();
}

void ReductionMeterDisplay::updateRange()
{
    const auto p = (float) scaledPixelsPerDb (rangeIndex);
    meterScale.setPixelsPerDb (p);
    meter.setPixelsPerDb (p);

    // Mode 1 puts the meter's zero line a quarter of the way down the scale's height and shifts
    // the scale by the total gain in pixels.
    if (displayMode == 1)
    {
        const auto z = (float) meterScale.getHeight() * 0.25f;
        // With the dry mix above -60 dB the dry and makeup amplitudes add before conversion: 0 dB
        // each gives 20 log10 (1 + 1) ≈ 6.02 dB, plus the output gain; a lower dry mix counts only
        // makeup plus output.
        const auto gain = dryMixDb > -60.0f
                        ? 20.0f * std::log10 (std::pow (10.0f, dryMixDb / 20.0f) + std::pow (10.0f, makeupDb / 20.0f)) + outputGainDb
                        : makeupDb + outputGainDb;
        meter.setZeroOffset (z);
        meterScale.setOffset (gain * p + z);
    }
    else
    {
        meter.setZeroOffset (0.0f);
        meterScale.setOffset (0.0f);
    }

    meterScale.repaint();
}

// Bounds are set before updateRange because the zero line depends on the scale's height and the
// visible dB on the meter's height.
void ReductionMeterDisplay::resized()
{
    const auto s = scale;
    meterScale.setBounds (px (5.0f, s), px (50.0f, s), px (25.0f, s), getHeight() - px (51.0f, s));
    meter.setBounds (px (38.0f, s), px (55.0f, s), px (30.0f, s), getHeight() - px (55.0f, s));
    meter.setScale (s);
    meterScale.setScale (s);
    updateRange();
}

//==============================================================================
void ReductionMeterDisplay::mouseMove (const juce::MouseEvent& e)
{
    // The upper half of the meter previews a zoom-in, shown as "-" only when canNarrow allows it;
    // the lower half previews a zoom-out with "+" unless the index is already 6.
    const auto y = juce::roundToInt (e.position.y);
    const auto upper = y < meter.getY() + meter.getHeight() / 2;

    if (upper)
        meter.setMarkerState (canNarrow() ? -1 : 0);
    else
        meter.setMarkerState (rangeIndex > 5 ? 0 : 1);
}

void ReductionMeterDisplay::mouseExit (const juce::MouseEvent&)
{
    meter.setMarkerState (0);
}

void ReductionMeterDisplay::mouseDown (const juce::MouseEvent& e)
{
    // Clicks count over the union of the meter and scale bounds, or over whichever of them is
    // non-empty.
    auto area = meter.getBounds();

    if (area.isEmpty())
        area = meterScale.getBounds();
    else if (! meterScale.getBounds().isEmpty())
        area = area.getUnion (meterScale.getBounds());

    const juce::Point<int> at (juce::roundToInt (e.position.x), juce::roundToInt (e.position.y));

    if (area.contains (at))
    {
        const auto mid = area.getY() + area.getHeight() / 2;
        const auto below = at.y > mid;

        // A click that cannot act clears the mark, so the hover hint does not linger.
        if (! ((! below && canNarrow()) || (below && rangeIndex <= 5)))
            meter.setMarkerState (0);

        if (below)
            widenRange();
        else
            narrowRange();

        return;
    }

    // Clicks above both areas, on the title, toggle the mode; clicks elsewhere outside them do
    // nothing.
    if (at.y < area.getY())
        toggleDisplayMode();
}

void ReductionMeterDisplay::mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails& wheel)
{
    if (! isEnabled() || wheel.deltaY == 0.0f)
        return;

    // Wheel up narrows and wheel down widens, flipped for reversed wheels; unlike clicks, this
    // sends no change message.
    auto step = wheel.deltaY > 0.0f ? -1 : 1;

    if (wheel.isReversed)
        step = -step;

    if (step > 0 && rangeIndex < maxRangeIndex)
        ++rangeIndex;
    else if (step < 0 && canNarrow())
        --rangeIndex;

    updateRange();
}

void ReductionMeterDisplay::paint (juce::Graphics& g)
{
    const auto s = scale;
    // The title's three lines, chosen by display mode and drawn centred at scaled baselines.
    const char* lines[2][3] = { { "Gain", "Reduction", "dB" }, { "Total", "Gain", "dB" } };
    const float baselines[] = { 15.0f, 29.0f, 43.0f };
    g.setColour (juce::Colours::white);
    g.setFont (SharedFonts::getSemiBoldFont ((float) px (14.0f, s)));

    for (int i = 0; i < 3; ++i)
        g.drawSingleLineText (lines[displayMode == 1 ? 1 : 0][i], getWidth() / 2, px (baselines[i], s),
                              juce::Justification::horizontallyCentred);
}

} // namespace quelmont
