#pragma once

#include "Plot.h"
#include "XYSlider.h"

namespace quelmont
{

//==============================================================================
/** The pad of the sidechain's stereo sensitivity: only y follows the mouse. It draws
    three parts of a picture whose opacities follow x and y. Message thread only. */
class StereoSensitivityDisplay : public XYSlider
{
public:
    StereoSensitivityDisplay();

    /** Repaint only the inner area that the picture covers. */
    void setValueX (float value, bool notify) override;
    void setValueY (float value, bool notify) override;

    struct Opacities { float a, b, c; };
    /** The opacities of parts A, B and C for x and y; above 1 draws fully opaque. */
    static Opacities opacitiesFor (double x, double y) noexcept;

    void paint (juce::Graphics&) override;
    void resized() override {}

private:
    void repaintInner();
};

//==============================================================================
/** The pad of the sidechain high-pass filter (x frequency, y slope) that shows the
    filter's response curve over 10 Hz to 1.68 kHz and -48 to 0 dB, with labels at
    50 and 500 Hz. Message thread only. */
class LowRelaxDisplay : public XYSlider
{
public:
    LowRelaxDisplay();

    /** The 90 response values in dB at the frequencies 10 x 10^(i/40) Hz; a set with a
        value that is not finite or of magnitude 100000 or more is ignored as a whole. */
    void setCurve (const double* decibels);

    /** A changed factor also raises the layout flag: the curve must be drawn anew for
        the new size, so the editor asks for one until it arrives. */
    void setScale (float factor) override;
    bool isLayoutPending() const noexcept                       { return layoutPending; }
    void clearLayoutPending() noexcept                          { layoutPending = false; }

    const PlotLayer& getCurveLayer() const noexcept             { return curve; }
    juce::Rectangle<float> getPlotArea() const noexcept         { return plotArea; }

    void paint (juce::Graphics&) override;
    void resized() override;

private:
    juce::Rectangle<float> plotArea;
    Plot plot;
    PlotLayer curve;
    bool layoutPending = false;
};

} // namespace quelmont
