#pragma once

#include "CorvanelEditor.h"
#include "controls/ComboSlider.h"
#include "controls/LEDComponent.h"
#include "controls/ReductionMeter.h"
#include "controls/RotaryVUSlider.h"
#include "controls/SidechainDisplays.h"
#include "lookandfeel/LookAndFeelCustom.h"
#include "lookandfeel/ScalableComp.h"

#include <array>

namespace quelmont
{

//==============================================================================
/** The caption of one named control, above it or on its left. */
class ControlLabel : public juce::Label
{
public:
    explicit ControlLabel (juce::Component& captioned);

    /** Places the caption next to its control's current bounds. */
    void placeBesideControl();

    juce::Component& control;
    float scale = 1.0f;
    bool onTheLeft = false;
    int widthReduction = 0;
};

//==============================================================================
/** The picture behind the controls, one per scale step, drawn unscaled. */
class Background : public ScalableComp
{
public:
    Background();
    void paint (juce::Graphics&) override;
};

//==============================================================================
/** The compressor's editor: the toolbar of the base and the product's controls. */
class CorvanelTemplateAudioProcessorEditor : public CorvanelEditor,
                                             public XYSlider::Listener
{
    LookAndFeelCustom customLook;
    LookAndFeelSmallSlider smallSliderLook;
    LookAndFeelBigButton bigButtonLook;
    LookAndFeelCustom3 custom3Look;
    LookAndFeelNakedButton nakedButtonLook;

public:
    explicit CorvanelTemplateAudioProcessorEditor (CorvanelAudioProcessor&);
    ~CorvanelTemplateAudioProcessorEditor() override;

    void paint (juce::Graphics&) override;
    void resized() override;
    void setUiScale (float newScale) override;
    void applyScaleToLookAndFeels() override;
    /** Dims what the bypass, the delta switch, the peak/RMS balance, the key filter's
        slope and the channel mode leave without effect. */
    void updateControlStates() override;

    void xySliderValueChanged (XYSlider*) override;
    void xySliderDragStarted (XYSlider*) override;
    void xySliderDragEnded (XYSlider*) override;

    /** Asks the processor for a fresh key-filter response. */
    void requestResponseCurve();

    juce::OwnedArray<ControlLabel> labels;
    Background background;
    RotaryVUSlider threshold;
    BetterSlider peakCrest, softKnee, ratio, attack, releasePeak, releaseRms;
    RotaryVUSlider makeup;
    BetterSlider dryMix, wetDry, freq, outGain, diff;
    ComboSlider slope;
    juce::TextButton qualityButton;
    juce::ComboBox modeBox;
    juce::ToggleButton deltaButton, bypassButton;
    ReductionMeterDisplay meterDisplay;
    StereoSensitivityDisplay stereoSensitivity;
    LowRelaxDisplay lowFreqRelax;
    LEDComponent peakReleaseLed, rmsReleaseLed;
    std::array<float, 2> ledLevels {};
    std::array<double, 90> curve {};

private:
    void setUpKnob (BetterSlider&, const char* name, juce::LookAndFeel&, int parameter,
                    int ticks, bool defaultMarker);
    void fillFromParameter (juce::ComboBox&, int parameter);
    void gesture (XYSlider*, bool starting);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CorvanelTemplateAudioProcessorEditor)
};

} // namespace quelmont
