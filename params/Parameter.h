#pragma once

#include <juce_core/juce_core.h>

#include <atomic>
#include <vector>

namespace quelmont::params
{

//==============================================================================
/** Bits of a parameter's flags word, fixed at construction. */
namespace ParameterFlags
{
    enum : unsigned int
    {
        noRounding             = 0x1,    // roundToDecimals and roundValue return the value unchanged
        notAutomatable         = 0x4,
        resetOnSampleRate      = 0x8,    // marked changed when the sample rate changes
        notUndoable            = 0x10,
        inverted               = 0x20,   // the base mapping runs from maximum at 0 to minimum at 1
        keptByPresets          = 0x100,  // kept when a preset is applied with "keep excluded"
        meta                   = 0x200,  // host meta parameter, updated before all others
        notGlobal              = 0x400,  // not written to the machine-wide settings
        resetWithBypassAlt     = 0x800,
        hostBypass             = 0x1000
    };
}

/** Bits of a parameter's change word: who still has to take a change over. */
namespace ChangeBits
{
    enum : int
    {
        dsp            = 0x1,
        editor         = 0x2,
        host           = 0x4,
        valueChanged   = 0xffff,   // every consumer
        fromHost       = 0xfffb,   // every consumer but the host that made the change
        rangeChanged   = 0x10000,
        limitsChanged  = 0x20000,
        defaultChanged = 0x40000
    };
}

//==============================================================================
/**
    One plug-in parameter: a plain value with its normalised position 0..1, a
    range with usable limits inside it, rounding to a number of decimals, display
    texts both ways, value stops for knobs, and a change-bit word through which the
    DSP, the editor and the host learn about changes.

    The value types derived from it override the mapping, the texts and parsing.

    Threads: the message thread (and host threads under the state lock) write
    values; the audio thread reads the value and tests and clears change bit 0x1
    without a lock. Value, position and change bits are therefore atomics.
*/
class Parameter
{
public:
    /** The id may carry an alternative id after a "|". The choice text is split at
        "|": one token names the minimum, two name minimum and maximum, three name
        minimum, middle and maximum. An empty name takes the id text as given. */
    Parameter (const juce::String& id, const juce::String& name, const juce::String& unit,
               double minimum, double maximum, double defaultValue, int decimals,
               const juce::String& choiceText, unsigned int flags);

    virtual ~Parameter() = default;

    Parameter (const Parameter&) = delete;
    Parameter& operator= (const Parameter&) = delete;

    //==== identity =============================================================
    virtual juce::String getTypeName() const;
    virtual juce::String getID() const;
    virtual bool hasAlternativeID() const;
    virtual juce::String getAlternativeID() const;
    virtual juce::String getName() const;
    virtual juce::String getUnit() const;
    virtual unsigned int getFlags() const;

    //==== normalised position ==================================================
    /** The position, kept between the positions of the two usable limits. */
    virtual float getNormalisedValue() const;
    /** Non-finite positions are ignored. Unless force, setting the current position
        and value again changes nothing. */
    virtual void setNormalisedValue (float position, bool force, int changeMask);
    /** A 1-2-5 step of the range (or of the limits) as a fraction of the full range. */
    virtual float getNormalisedStepSize (bool withinLimits) const;

    //==== rounding and range ===================================================
    virtual double roundToDecimals (double x, int numDecimals) const;
    virtual double roundValue (double x) const;
    /** 0 for a continuous parameter, else the number of items. */
    virtual int getNumSteps() const;
    virtual void setRangeAndDefault (double newMinimum, double newMaximum, double newDefault,
                                     int newDecimals, bool keepValue);
    virtual void setLimits (double lo, double hi, double newDefault, int newDecimals);
    virtual void setRange (double newMinimum, double newMaximum);

    //==== value ================================================================
    /** Stores x unclamped (reading clamps it); non-finite values are ignored. */
    virtual void setValue (double x, bool force);
    /** The value handed to the DSP. Audio thread: no allocation, no lock. */
    virtual double getProcessingValue() const;
    virtual int getIntValue() const;
    virtual bool getBoolValue() const;
    /** The stored value clamped to the usable limits. */
    virtual double getValue() const;

    virtual bool isMinimum (double x) const;
    virtual bool isAtMinimum() const;
    virtual bool isMaximum (double x) const;
    virtual bool isAtMaximum() const;
    virtual double getMinimum() const;
    virtual double getMaximum() const;
    virtual double getDefaultValue() const;
    /** The default given with the range: where every value starts when a preset is read. */
    double getRangeDefault() const noexcept     { return rangeDefault; }
    /** The usable limits inside the range. */
    double getLowerLimit() const noexcept       { return lowerLimit; }
    double getUpperLimit() const noexcept       { return upperLimit; }
    virtual void setDefaultNormalised (float position);
    virtual void setDefaultValue (double newDefault);
    virtual int getMinimumInt() const;
    virtual int getMaximumInt() const;
    virtual int getDefaultInt() const;

    //==== texts ================================================================
    virtual juce::String getValueText() const;
    virtual juce::String getValueTextWithUnit() const;
    /** Strict parse; on success the value is set (forced, every change bit). */
    virtual bool setValueFromText (const juce::String& text);

    virtual double normalisedToValue (float position) const;
    virtual float valueToNormalised (double x) const;

    virtual juce::String getTextForNormalised (float position) const;
    virtual juce::String getTextWithUnitForNormalised (float position) const;
    virtual juce::String getTextForValue (double x) const;
    virtual juce::String getTextWithUnitForValue (double x) const;

    /** Both parsers start out at the current value and leave it there (returning
        false) when the text holds no number and no minimum, maximum or middle text.
        Numbers read are not clamped. */
    virtual bool getValueForText (const juce::String& text, double& out) const;
    virtual bool getValueForTextLenient (const juce::String& text, double& out) const;
    /** The position of the parsed value, or of the current value when parsing failed. */
    virtual bool getNormalisedForText (const juce::String& text, float& out) const;
    virtual bool getNormalisedForTextLenient (const juce::String& text, float& out) const;

    //==== change bits (any thread) =============================================
    virtual bool hasChangeFlags (int mask) const;
    /** Clears the bits of mask and tells whether any of them was set, in one step. */
    virtual bool testAndClearChangeFlags (int mask);
    virtual void setChangeFlags (int mask);

    //==== value stops ==========================================================
    /** At most 15 divisions of the full range on a 1-2-5 step. */
    virtual void buildDefaultStops();
    /** Whether range-form stop steps are plain value steps rather than position steps. */
    virtual bool usesLinearStops() const;

    /** Builds the stops from a specification: ":lo:hi:step" (step in plain value,
        "<n>L" plain even on non-linear types, "<n>S" n equal position divisions) or
        a comma-separated list of display texts, kept in the order written. Any text
        gives a bounded list of finite stops. */
    void setIncrements (const juce::String& specification);
    /** The stops as a list specification. */
    juce::String getIncrementsText() const;
    const std::vector<double>& getStops() const noexcept   { return stops; }

    /** The position of the nearest stop, or of either range end. */
    float snapNormalised (float position) const;
    int getStopIndexForNormalised (float position) const;

    /** Upper bound on the divisions a range specification produces. */
    static constexpr int maxStopDivisions = 10000;

protected:
    //==============================================================================
    /** Clamps x to minimum..maximum. */
    double clampToRange (double x) const noexcept;

    /** The minimum or maximum text, ignoring case, as the range end it names. */
    bool readRangeEndText (const juce::String& text, double& out) const;

    juce::String typeName { "Parameter" };
    juce::String id, alternativeId, name, unit;
    double minimum = 0.0, maximum = 1.0, middle = 0.5;
    double defaultValue = 0.0, rangeDefault = 0.0;
    double lowerLimit = 0.0, upperLimit = 1.0;
    int decimals = 0;
    juce::StringArray choices;
    juce::String minimumText, maximumText, middleText;
    unsigned int flags = 0;
    std::atomic<float> position { 0.0f };
    std::atomic<int> changeFlags { 0 };
    std::vector<double> stops;
    std::atomic<double> value { 0.0 };

private:
    void buildRangeStops (const juce::String& rangeText);
    void buildListStops (const juce::String& listText);
};

//==============================================================================
/** The number of divisions of lo..hi at a 1-2-5 step near |hi - lo| / count, with
    count halved until it is at most maxDivisions (ties pick the smaller step).
    Gives 0 when the inputs describe no division (empty range, count <= 0, or
    non-finite inputs). */
double findNiceDivisions (double count, double lo, double hi, double maxDivisions);

} // namespace quelmont::params
