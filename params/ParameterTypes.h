#pragma once

#include "Parameter.h"

namespace quelmont::params
{

//==============================================================================
/** Integer items minimum..maximum, named by the choice tokens when there are any. */
class DiscreteParameter : public Parameter
{
public:
    DiscreteParameter (const juce::String& id, const juce::String& name, const juce::String& unit,
                       int minimum, int maximum, int defaultValue,
                       const juce::String& choiceText, unsigned int flags);

    int getNumSteps() const override;
    /** The value as it stands: consumers round with getIntValue. */
    double getProcessingValue() const override;
    juce::String getTextForValue (double x) const override;
    /** A number, or an item name ignoring case (a name wins over a number read). */
    bool getValueForText (const juce::String& text, double& out) const override;
};

//==============================================================================
/** Off/on over 0..1; the choice text names the off and on states. */
class BooleanParameter : public Parameter
{
public:
    BooleanParameter (const juce::String& id, const juce::String& name, const juce::String& unit,
                      const juce::String& choiceText, unsigned int flags);

    int getNumSteps() const override;
    /** The range is always 0..1. */
    void setRange (double newMinimum, double newMaximum) override;
    juce::String getTextForValue (double x) const override;
};

//==============================================================================
/** A level in dB, linear in position; the DSP receives the linear gain. */
class DecibelParameter : public Parameter
{
public:
    DecibelParameter (const juce::String& id, const juce::String& name, const juce::String& unit,
                      double minimum, double maximum, double defaultValue, const juce::String& choiceText);

    double getProcessingValue() const override;
    bool usesLinearStops() const override;
};

/** Two linear halves meeting at split, which sits at position 0.5. */
class SplitDecibelParameter : public DecibelParameter
{
public:
    SplitDecibelParameter (const juce::String& id, const juce::String& name, const juce::String& unit,
                           double minimum, double maximum, double defaultValue, double split,
                           const juce::String& choiceText);

    double normalisedToValue (float position) const override;
    float valueToNormalised (double x) const override;

protected:
    double split = 0.0;
};

/** The makeup gain: square law below pivot (at position 0.5), linear above. */
class MakeupParameter : public SplitDecibelParameter
{
public:
    MakeupParameter (double minimum, double maximum, double defaultValue, double pivot);

    double normalisedToValue (float position) const override;
    float valueToNormalised (double x) const override;

protected:
    double pivot = 0.0;
};

//==============================================================================
/** A frequency in Hz on a logarithmic position; shown in kHz above 2500 Hz. */
class FrequencyParameter : public Parameter
{
public:
    FrequencyParameter (const juce::String& id, const juce::String& name,
                        double minimum, double maximum, double defaultValue, const juce::String& choiceText);

    void setRange (double newMinimum, double newMaximum) override;
    /** Whole Hz up to 2500 Hz, a 100 Hz grid above. */
    double getProcessingValue() const override;
    double normalisedToValue (float position) const override;
    float valueToNormalised (double x) const override;
    juce::String getTextForValue (double x) const override;
    juce::String getTextWithUnitForValue (double x) const override;
    /** A "k" anywhere multiplies by 1000. */
    bool getValueForText (const juce::String& text, double& out) const override;
    /** Also reads a bare number below the minimum as kHz when that fits the range. */
    bool getValueForTextLenient (const juce::String& text, double& out) const override;
    bool usesLinearStops() const override;

    /** The number without unit: Hz up to 2500, above either kHz (withKilo) or Hz on
        the 100 Hz grid. */
    virtual juce::String formatNumber (double x, bool withKilo) const;

protected:
    double logMinimum = 0.0, logMaximum = 0.0;

private:
    bool parse (const juce::String& text, double& out, bool lenient) const;
};

//==============================================================================
/** A time in ms, linear in position; shown in "sec" above 500 ms with the unit. */
class TimeParameter : public Parameter
{
public:
    TimeParameter (const juce::String& id, const juce::String& name,
                   double minimum, double maximum, double defaultValue, const juce::String& choiceText);

    /** 2 decimals below 1 ms, 1 below 10 ms, whole ms above. */
    double getProcessingValue() const override;
    juce::String getTextForValue (double x) const override;
    juce::String getTextWithUnitForValue (double x) const override;
    /** "1.5 s" and "1.5 sec" read as 1500 ms. */
    bool getValueForText (const juce::String& text, double& out) const override;
    /** Also reads a bare number below the minimum as seconds when that fits the range. */
    bool getValueForTextLenient (const juce::String& text, double& out) const override;

protected:
    juce::String formatTime (double x, bool allowSeconds) const;

private:
    bool parse (const juce::String& text, double& out, bool lenient) const;
};

/** A time on a logarithmic position. */
class LogTimeParameter : public TimeParameter
{
public:
    LogTimeParameter (const juce::String& id, const juce::String& name,
                      double minimum, double maximum, double defaultValue, const juce::String& choiceText);

    void setRange (double newMinimum, double newMaximum) override;
    double normalisedToValue (float position) const override;
    float valueToNormalised (double x) const override;
    bool usesLinearStops() const override;

protected:
    double logMinimum = 0.0, logMaximum = 0.0;
};

/** A time on a power-law position: value = minimum + p^exponent * (maximum - minimum). */
class PowerTimeParameter : public TimeParameter
{
public:
    PowerTimeParameter (const juce::String& id, const juce::String& name, double exponent,
                        double minimum, double maximum, double defaultValue, const juce::String& choiceText);

    double normalisedToValue (float position) const override;
    float valueToNormalised (double x) const override;
    bool usesLinearStops() const override;

protected:
    double exponent = 1.0;
};

//==============================================================================
/** A compression ratio x:1, with 2:1 at position 0.5. */
class RatioParameter : public Parameter
{
public:
    RatioParameter (const juce::String& id, const juce::String& name,
                    double maximum, double defaultValue, double minimum);

    double normalisedToValue (float position) const override;
    float valueToNormalised (double x) const override;
    /** The number directly followed by ":1". */
    juce::String getTextWithUnitForValue (double x) const override;
    /** Reads "4:1", "4" and "4,0" alike; the result is clamped to the range. */
    bool getValueForText (const juce::String& text, double& out) const override;
    bool usesLinearStops() const override;
};

} // namespace quelmont::params
