/*
 * Draws two sidechain pads that build on XYSlider. The stereo pad chooses a picture strip by the
 * exact scale factor and blends three bands of it with opacities computed from x and y. When a
 * value moves, it repaints only its inner area. The high-pass pad lays out a Plot with one curve
 * layer inside margins that grow with the scale. It draws frequency labels under the plot on a log
 * axis and raises a layout flag when the scale changes.
 */
#include "SidechainDisplays.h"

#include "dsp/SidechainFilter.h"
#include "lookandfeel/ScalableLookAndFeel.h"
#include "lookandfeel/SharedFonts.h"

#include <BinaryData.h>

#include <cmath>

namespace quelmont
{

namespace
{
    // A scale that is not a number lays out to nothing rather than to INT_MIN.
    int px (float n, float s) noexcept     { return std::isfinite (n * s) ? (int) (n * s + 0.5f) : 0; }
}

//==============================================================================
StereoSensitivityDisplay::StereoSensitivityDisplay()
{
    // Drags then move only y; x can still be set from outside through setValueX.
    xEnabled = false;
    setPaintingIsUnclipped (true);
    setBufferedToImage (true);
}

void StereoSensitivityDisplay::setValueX (float value, bool)
{
    // Unlike the base setter, this repaints only the inner area; the notify flag is ignored here
    // too.
    valueX = value;
    repaintInner();
}

void StereoSensitivityDisplay::setValueY (float value, bool)
{
    valueY = value;
    repaintInner();
}

void StereoSensitivityDisplay::repaintInner()
{
    // The inner area is inset 15 px left and right and 5 px top and bottom; jmax keeps each size
    // at 0 when the pad is smaller than 30 by 10.
    repaint (15, 5, juce::jmax (0, getWidth() - 30), juce::jmax (0, getHeight() - 10));
}

StereoSensitivityDisplay::Opacities StereoSensitivityDisplay::opacitiesFor (double x, double y) noexcept
{
    // d runs from -1 at x = 0 to 1 at x = 1. Traced for x = 0.25, y = 0.5: d = -0.5, a = 0.75, c =
    // 0.25, then b = 0.5 and a = 0.875. x = 0, y = 0 gives (1, 0, 0), x = 1, y = 0 gives (0, 0,
    // 1), and x = 0.5 gives (y, 1, y).
    const auto d = 2.0 * x - 1.0;
    auto a = 2.0 * (1.0 - x) * y, b = 1.0, c = 2.0 * x * y;

    // Left of centre, B fades and A rises towards 1; the branch below does the same for C on the
    // right; only one branch runs for any x.
    if (d < 0.0)
    {
        b = 1.0 + d;
        a = b * a - d;
    }

    if (d > 0.0)
    {
        c = (1.0 - d) * c + d;
        b = b * (1.0 - d);
    }

    return { (float) a, (float) b, (float) c };
}

void StereoSensitivityDisplay::paint (juce::Graphics& g)
{
    struct Part { juce::Rectangle<int> source; juce::Point<float> at; };
    struct Picture { const char* data; int size; Part a, b, c; };

    // Each part pairs a band of the strip with the offset it is drawn at; bands are only
    // translated, never resized.
    static const Picture at100 { BinaryData::stereo_link_100_png, BinaryData::stereo_link_100_pngSize,
                                 { { 0, 0, 56, 36 }, { 18.0f, 6.0f } }, { { 0, 36, 56, 35 }, { 21.0f, 6.5f } },
                                 { { 0, 72, 56, 36 }, { 24.0f, 6.0f } } };
    static const Picture at125 { BinaryData::stereo_link_125_png, BinaryData::stereo_link_125_pngSize,
                                 { { 0, 0, 70, 45 }, { 22.0f, 8.0f } }, { { 0, 45, 70, 45 }, { 26.0f, 8.5f } },
                                 { { 0, 90, 70, 45 }, { 30.0f, 8.0f } } };
    // Some 150 % offsets come from px: px(21, 1.5) = 32, px(7, 1.5) = 11 and px(24, 1.5) = 36.
    static const Picture at150 { BinaryData::stereo_link_150_png, BinaryData::stereo_link_150_pngSize,
                                 { { 0, 0, 84, 55 }, { 27.0f, 8.0f } },
                                 { { 0, 56, 84, 50 }, { (float) px (21.0f, 1.5f), (float) px (7.0f, 1.5f) } },
                                 { { 0, 110, 84, 55 }, { (float) px (24.0f, 1.5f), 10.0f } } };

    // The comparison is exact, so a scale such as 1.1 or 2 gets the 100 % picture, not the nearest
    // one.
    const auto& picture = std::equal_to<float>() (scale, 1.5f) ? at150
                        : (std::equal_to<float>() (scale, 1.25f) ? at125 : at100);
    const auto image = juce::ScalableLookAndFeel::loadEmbeddedImage (picture.data, picture.size);
    const auto opacities = opacitiesFor (valueX, valueY);

    auto draw = [&] (const Part& part, float opacity)
    {
        // Clamping makes opacities above 1, which opacitiesFor can return, draw fully opaque.
        g.setOpacity (juce::jlimit (0.0f, 1.0f, opacity));
        g.drawImageTransformed (image.getClippedImage (part.source), juce::AffineTransform::translation (part.at));
    };

    draw (picture.a, opacities.a);
    draw (picture.b, opacities.b);
    draw (picture.c, opacities.c);
}

//==============================================================================
LowRelaxDisplay::LowRelaxDisplay()
{
    const auto& frequencies = dsp::keyFilterCurveFrequencies();
    // Y spans -48 to 0 dB and x spans the first to the last curve frequency, so setCurve passes
    // one value per frequency in the same order.
    curve.setRange (-48.0f, 0.0f, (float) frequencies.front(), (float) frequencies.back());
    curve.setCentred (false);
    plot.addLayer (curve);
    // Clicks pass through the plot to the pad, so drags work over the curve.
    plot.setInterceptsMouseClicks (false, false);
    addAndMakeVisible (plot);
    setBufferedToImage (true);
}

void LowRelaxDisplay::setCurve (const double* decibels)
{
    const auto& frequencies = dsp::keyFilterCurveFrequencies();
    curve.setData (frequencies.data(), decibels, (int) frequencies.size());
}

void LowRelaxDisplay::setScale (float factor)
{
    // This compares before the base class stores the factor; after that call the two would always
    // match.
    if (! std::equal_to<float>() (factor, scale))
        layoutPending = true;

    XYSlider::setScale (factor);
}

void LowRelaxDisplay::resized()
{
    const auto s = scale;
    // At scale 1 the plot sits 5 px from the left and 1 px from the top, and is 9 px narrower and
    // 16 px shorter than the pad, leaving room for the labels.
    plotArea = { (float) px (5.0f, s), (float) px (1.0f, s),
                 (float) juce::jmax (0, getWidth() - px (9.0f, s)), (float) juce::jmax (0, getHeight() - px (16.0f, s)) };
    plot.setBounds (plotArea.getSmallestIntegerContainer());
    curve.setEdgeFades();
    // The cast truncates toward zero: scale 1 gives -8 (from -8.5) and scale 1.5 gives -13.
    curve.setVerticalOffset ((float) (int) (0.5f - 9.0f * s));
    // px rounds, so 2.2 becomes 2 px at scale 1 and 3 px at 1.25 and 1.5.
    curve.setStroke ((float) px (2.2f, s), juce::Colour (0xff0582ff));
    // setBounds calls resized only when the size changes, so this lays the plot out again for a
    // new stroke or offset at an unchanged size.
    plot.resized();
    plot.repaint();
}

void LowRelaxDisplay::paint (juce::Graphics& g)
{
    const auto s = scale;
    // The axis is log-scaled from 10 Hz (log10 = 1) to the last frequency. If that were 1000 Hz,
    // top = 2, so 50 Hz lands at t ≈ 0.35 and 500 Hz at t ≈ 0.85.
    const auto top = std::log10 ((float) dsp::keyFilterCurveFrequencies().back()) - 1.0f;
    g.setColour (juce::Colours::white);
    g.setFont (SharedFonts::getRegularFont ((float) px (15.0f, s)));

    for (auto frequency : { 50, 500 })
    {
        const auto t = (std::log10 ((float) frequency) - 1.0f) / top;
        // The column is snapped to a whole pixel; the -0.5 and the int cast below then move it one
        // pixel further left, so t * width = 35 yields 34.
        const auto columnX = (float) (int) (t * plotArea.getWidth()) - 0.5f;
        // The label box is px(40) wide and starts px(20) left of the column, so centred text sits
        // over it; its top is px(4) above the plot's bottom edge.
        const auto x = (int) plotArea.getX() - px (20.0f, s) + (int) columnX;
        const auto y = (int) (plotArea.getY() + plotArea.getHeight()) - px (4.0f, s);
        g.drawFittedText (juce::String (frequency), x, y, px (40.0f, s), px (20.0f, s), juce::Justification::centred, 1);
    }
}

} // namespace quelmont
