#pragma once

#include "CorvanelEditor.h"
#include "ReleaseLedLevels.h"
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

    //==== frames =================================================================
    /** Polls the data channel, brings every control whose parameter changed in line
        with it, feeds the meter, the level bands, the release LEDs and the key
        filter's curve, asks for all data again, then runs the base frame. */
    void timerTick() override;
    /** Asks the processor for a fresh key-filter response. */
    void requestResponseCurve();

    //==== juce::Component ======================================================
    void paint (juce::Graphics&) override;
    void resized() override;
    /** A double-click on the DRY MIX / WET DRY caption switches between the two. */
    void mouseDoubleClick (const juce::MouseEvent&) override;
    void setUiScale (float newScale) override;
    void applyScaleToLookAndFeels() override;
    /** Dims what the bypass, the delta switch, the peak/RMS balance, the key filter's
        slope and the channel mode leave without effect. */
    void updateControlStates() override;
    /** The toolbar's zones, then one per control (the two LEDs share one). */
    void buildHelpZones (DynamicHelpOverlay&) override;

    //==== listeners ============================================================
    /** BYPASS (with Alt: the gain settings back to their defaults, bypass kept), DELTA,
        and the quality button, which opens the quality menu. */
    void buttonClicked (juce::Button*) override;
    void comboBoxChanged (juce::ComboBox*) override;
    /** The meter display's mode and zoom go into their parameters. */
    void actionListenerCallback (const juce::String&) override;

    void xySliderValueChanged (XYSlider*) override;
    void xySliderDragStarted (XYSlider*) override;
    void xySliderDragEnded (XYSlider*) override;

    //==== quality ==============================================================
    /** "Eco" and "Precise", the current one ticked, and the command for all instances. */
    juce::PopupMenu createQualityMenu();
    /** 1 "Eco", 2 "Precise", 10 this quality for every instance; anything else
        (0: dismissed) does nothing. */
    void onQualityMenuResult (int result);

    //==== the product's controls ===============================================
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
    ReleaseLedLevels ledLevels;
    std::array<double, 90> curve {};

    /** The far end, in dB either way, of what the meter, the bands and the curve are
        given: an infinite reading or a response of 0 is shown there. */
    static constexpr double decibelLimit = 200.0;

private:
    void setUpKnob (BetterSlider&, const char* name, juce::LookAndFeel&, int parameter,
                    int ticks, bool defaultMarker);
    void fillFromParameter (juce::ComboBox&, int parameter);
    void gesture (XYSlider*, bool starting);

    //==== frame steps ==========================================================
    bool refreshed (int parameter);
    void refreshKnob (BetterSlider&);
    void refreshControls();
    /** A meter reading in dB within decibelLimit; a NaN gives the last reading. */
    float meterReading (int dataId);
    void updateMeter (float peakReduction, float rmsReduction);
    void updateCurve();
    void updateLevelBands (float reduction);
    void requestAllData();

    //==== commands =============================================================
    void resetGainSettings();
    void setQualityForAllInstances();

    std::array<float, DataInterface::numDataIds> lastReadings {};

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CorvanelTemplateAudioProcessorEditor)
};

} // namespace quelmont
