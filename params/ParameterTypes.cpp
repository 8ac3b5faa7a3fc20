/*
 * Defines the parameter value types: each maps between a stored value and a 0..1 position, turns
 * values into display text and parses typed text back into values. The subclasses override only
 * the parts they change. Logarithmic, split, square-law, power and ratio curves replace the base
 * position mapping, while time and frequency types add unit-aware text that switches to seconds or
 * kHz. The anonymous helpers hold the shared text rules: an end-of-range text replaces the number,
 * and a typed number may be scaled by 1000. Constructors of subclasses that remap position store
 * the position again with their own curve.
 */
#include "ParameterTypes.h"
#include "NumberText.h"

#include "dsp/FilterDesign.h"

#include <cmath>
#include <limits>

namespace quelmont::params
{

namespace
{
    // True when x sits at or beyond an end of the range that has its own text, so that text is
    // shown instead of a number and gets no unit appended.
    bool isOutsideText (double x, double minimum, double maximum,
                        const juce::String& minimumText, const juce::String& maximumText)
    {
        return (x <= minimum && minimumText.isNotEmpty()) || (x >= maximum && maximumText.isNotEmpty());
    }

    /** A bare number typed in the larger unit (kHz, seconds): x below the minimum
        whose thousandfold lies in the range. */
    bool looksLikeThousands (double x, double minimum, double maximum) noexcept
    {
        // Example with a range of 10..2000 ms: 1.5 is below 10 and 1500 lies inside it, so 1.5 is
        // taken as seconds; 0.001 gives 1, which is below 10, so it is not.
        return x < minimum && x * 1000.0 >= minimum && x * 1000.0 <= maximum;
    }

    /** Takes a number read in a unit that a suffix (or, leniently, the range) may
        scale by 1000. A result that overflows ("1e306k") is no number either. */
    bool takeScaledNumber (double x, bool scaled, bool tryThousands, double minimum, double maximum, double& out) noexcept
    {
        // An explicit suffix always scales; the range guess only applies when the caller asks for
        // it and no suffix was given.
        if (scaled || (tryThousands && looksLikeThousands (x, minimum, maximum)))
            x *= 1000.0;

        // out is written only on success, so a failed read leaves out holding whatever value the
        // caller put there first.
        if (! std::isfinite (x))
            return false;

        out = x;
        return true;
    }
}

//==============================================================================
DiscreteParameter::DiscreteParameter (const juce::String& idText, const juce::String& nameText,
                                      const juce::String& unitText, int minimumItem, int maximumItem,
                                      int defaultItem, const juce::String& choiceText, unsigned int flagBits)
    : Parameter (idText, nameText, unitText, minimumItem, maximumItem, defaultItem, 0, choiceText, flagBits)
{
    typeName = "DiscreteParameter";

    // The choices only name the items here.
    minimumText.clear();
    maximumText.clear();
    middleText.clear();
}

int DiscreteParameter::getNumSteps() const
{
    // Counts the items including both ends: minimum 0 and maximum 5 give 6 steps.
    const auto items = std::floor (maximum - minimum + 1.0);
    // The clamp keeps an inverted or huge range from producing a negative count or an int
    // overflow.
    return (int) juce::jlimit (0.0, (double) std::numeric_limits<int>::max(), items);
}

double DiscreteParameter::getProcessingValue() const
{
    return getValue();
}

juce::String DiscreteParameter::getTextForValue (double x) const
{
    if (choices.isEmpty())
        return formatRoundedInteger (x);

    // The choice index is counted from minimum, not from zero: with minimum 0 and x = 2.6 the
    // index is 3.
    const auto item = roundToIntSaturating (x - minimum);
    // An index outside the choice list gives an empty string rather than a number.
    return juce::isPositiveAndBelow (item, choices.size()) ? choices[item] : juce::String();
}

bool DiscreteParameter::getValueForText (const juce::String& text, double& out) const
{
    // out starts at the current value before any number is read into it.
    out = getValue();
    auto found = readLeadingNumber (text, out);

    // A name wins over the number it starts with ("3dB/oct" is an item, not 3).
    for (int i = 0; i < choices.size(); ++i)
    {
        // The whole text must equal a name, ignoring case. If two names are equal, the later index
        // wins because the loop does not stop.
        if (text.equalsIgnoreCase (choices[i]))
        {
            // For the slope choices "3dB/oct" is index 1, so out becomes minimum + 1, replacing
            // the 3 that was read first.
            out = minimum + i;
            found = true;
        }
    }

    return found;
}

//==============================================================================
BooleanParameter::BooleanParameter (const juce::String& idText, const juce::String& nameText,
                                    const juce::String& unitText, const juce::String& choiceText,
                                    unsigned int flagBits)
    : Parameter (idText, nameText, unitText, 0.0, 1.0, 0.0, 0, choiceText, flagBits)
{
    typeName = "BooleanParameter";
}

int BooleanParameter::getNumSteps() const
{
    return 2;
}

void BooleanParameter::setRange (double, double)
{
    // Any requested range is ignored, so the value stays 0..1 and the 0.5 threshold in
    // getTextForValue keeps its meaning.
    Parameter::setRange (0.0, 1.0);
}

juce::String BooleanParameter::getTextForValue (double x) const
{
    // There is no number form: below 0.5 shows the off text and anything else shows the on text.
    return x < 0.5 ? minimumText : maximumText;
}

//==============================================================================
DecibelParameter::DecibelParameter (const juce::String& idText, const juce::String& nameText,
                                    const juce::String& unitText, double minimumValue, double maximumValue,
                                    double defaultArgument, const juce::String& choiceText)
    : Parameter (idText, nameText, unitText, minimumValue, maximumValue, defaultArgument, 1, choiceText,
                 ParameterFlags::resetWithBypassAlt)
{
    typeName = "DecibelParameter";
}

double DecibelParameter::getProcessingValue() const
{
    // The value is rounded to the displayed precision before conversion, so the DSP receives the
    // gain of the level the user sees.
    return dsp::decibelsToGain (roundValue (getValue()));
}

bool DecibelParameter::usesLinearStops() const
{
    return false;
}

//==============================================================================
SplitDecibelParameter::SplitDecibelParameter (const juce::String& idText, const juce::String& nameText,
                                              const juce::String& unitText, double minimumValue,
                                              double maximumValue, double defaultArgument, double splitValue,
                                              const juce::String& choiceText)
    : DecibelParameter (idText, nameText, unitText, minimumValue, maximumValue, defaultArgument, choiceText),
      split (splitValue)
{
    typeName = "SplitDecibelParameter";
    // Stores the position again with this class's curve. A virtual call made while the base
    // constructor runs cannot reach this override.
    position.store (valueToNormalised (getValue()));
}

double SplitDecibelParameter::normalisedToValue (float p) const
{
    if (p <= 0.0f)
        return minimum;

    if (p >= 1.0f)
        return maximum;

    // Lower half, for example range -20..20 with split 0 and p = 0.25: 20 * 2 * 0.25 - 20 = -10.
    if (p < 0.5f)
        return (split - minimum) * 2.0 * p + minimum;

    // Upper half: p = 0.75 gives 20 * 0.25 * 2 + 0 = 10, and p = 0.5 lands exactly on split.
    return (maximum - split) * ((double) p - 0.5) * 2.0 + split;
}

float SplitDecibelParameter::valueToNormalised (double x) const
{
    x = clampToRange (x);

    // The exact inverse of normalisedToValue: x = -10 gives 10 / 40 = 0.25.
    if (x < split)
        return (float) ((x - minimum) / ((split - minimum) * 2.0));

    return (float) ((x - split) / ((maximum - split) * 2.0) + 0.5);
}

//==============================================================================
MakeupParameter::MakeupParameter (double minimumValue, double maximumValue, double defaultArgument,
                                  double pivotValue)
    : SplitDecibelParameter ("makeUpParam", "Makeup", "dB", minimumValue, maximumValue, defaultArgument,
                             pivotValue, {}),
      pivot (pivotValue)
{
    typeName = "MakeupParameter";
    // The base split is the same pivot, but the position is recomputed for the square-law curve
    // used below pivot.
    position.store (valueToNormalised (getValue()));
}

double MakeupParameter::normalisedToValue (float p) const
{
    if (p <= 0.0f)
        return minimum;

    if (p >= 1.0f)
        return maximum;

    // Square root below pivot. With range -60..18 and pivot 0, p = 0.125 gives sqrt(0.25) = 0.5,
    // so 0.5 * 60 - 60 = -30.
    if (p < 0.5f)
        return std::sqrt (2.0 * p) * (pivot - minimum) + minimum;

    return (maximum - pivot) * ((double) p - 0.5) * 2.0 + pivot;
}

float MakeupParameter::valueToNormalised (double x) const
{
    x = clampToRange (x);

    if (x < pivot)
    {
        // Inverse of the square root: x = -30 gives t = 0.5, so 0.5 * 0.25 = 0.125.
        const auto t = (x - minimum) / (pivot - minimum);
        return (float) (0.5 * t * t);
    }

    return (float) ((x - pivot) / ((maximum - pivot) * 2.0) + 0.5);
}

//==============================================================================
FrequencyParameter::FrequencyParameter (const juce::String& idText, const juce::String& nameText,
                                        double minimumValue, double maximumValue, double defaultArgument,
                                        const juce::String& choiceText)
    : Parameter (idText, nameText, "Hz", minimumValue, maximumValue, defaultArgument, 0, choiceText, 0),
      logMinimum (std::log (minimumValue)),
      logMaximum (std::log (maximumValue))
{
    typeName = "FrequencyParameter";
    // Recomputed with the logarithmic curve once logMinimum and logMaximum are set.
    position.store (valueToNormalised (getValue()));
}

void FrequencyParameter::setRange (double newMinimum, double newMaximum)
{
    Parameter::setRange (newMinimum, newMaximum);
    // The log bounds are recomputed after every range change, otherwise the curve would keep using
    // the old ends.
    logMinimum = std::log (newMinimum);
    logMaximum = std::log (newMaximum);
}

double FrequencyParameter::getProcessingValue() const
{
    const auto v = getValue();

    // Example: 1234.6 becomes 1235.
    if (v <= 2500.0)
        return roundToDecimals (v, 0);

    // Above 2500 Hz, 3456 becomes 3.456 kHz, rounds to 3.5 and returns 3500.
    return roundToDecimals (v / 1000.0, 1) * 1000.0;
}

double FrequencyParameter::normalisedToValue (float p) const
{
    if (p <= 0.0f)
        return minimum;

    if (p >= 1.0f)
        return maximum;

    // Even spacing in log frequency. With range 25..500, p = 0.5 gives sqrt(25 * 500), which is
    // about 111.8 Hz.
    return std::exp (logMinimum + p * (logMaximum - logMinimum));
}

float FrequencyParameter::valueToNormalised (double x) const
{
    return (float) ((std::log (clampToRange (x)) - logMinimum) / (logMaximum - logMinimum));
}

juce::String FrequencyParameter::formatNumber (double x, bool withKilo) const
{
    if (minimumText.isNotEmpty() && x <= minimum)
        return minimumText;

    if (maximumText.isNotEmpty() && x >= maximum)
        return maximumText;

    if (x <= 2500.0)
        return formatRoundedInteger (x);

    // Rounding to one kHz decimal makes the text match the 100 Hz grid of getProcessingValue.
    const auto kilo = roundToDecimals (x / 1000.0, 1);

    // With withKilo, 3456 gives "3.5"; without it the same value gives "3500".
    if (withKilo)
        return formatFixed (kilo, 1);

    return formatRoundedInteger (kilo * 1000.0);
}

juce::String FrequencyParameter::getTextForValue (double x) const
{
    return formatNumber (x, false);
}

juce::String FrequencyParameter::getTextWithUnitForValue (double x) const
{
    // End texts and an empty unit get the bare formatted text with no unit suffix.
    if (unit.isEmpty() || isOutsideText (x, minimum, maximum, minimumText, maximumText))
        return formatNumber (x, true);

    // Uses the same 2500 Hz boundary as formatNumber, so "3.5" is always paired with " kHz".
    return formatNumber (x, true) + (x <= 2500.0 ? " Hz" : " kHz");
}

bool FrequencyParameter::getValueForText (const juce::String& text, double& out) const
{
    return parse (text, out, false);
}

bool FrequencyParameter::getValueForTextLenient (const juce::String& text, double& out) const
{
    return parse (text, out, true);
}

bool FrequencyParameter::parse (const juce::String& text, double& out, bool lenient) const
{
    out = getValue();
    double x = 0.0;

    // The comma is replaced only for reading the number, so "2,5k" reads as 2.5.
    if (readLeadingNumber (text.replaceCharacter (',', '.'), x))
    {
        // Only a lowercase "k" anywhere in the original text counts, so "2,5k" becomes 2500.
        const auto kilo = text.containsChar ('k');
        // Lenient mode guesses kHz only when there is no "k". With a 20..20000 range, a lenient
        // "2" becomes 2000.
        return takeScaledNumber (x, kilo, lenient && ! kilo, minimum, maximum, out);
    }

    // Text with no leading number can still match an end-of-range text.
    return readRangeEndText (text, out);
}

bool FrequencyParameter::usesLinearStops() const
{
    return false;
}

//==============================================================================
TimeParameter::TimeParameter (const juce::String& idText, const juce::String& nameText,
                              double minimumValue, double maximumValue, double defaultArgument,
                              const juce::String& choiceText)
    : Parameter (idText, nameText, "ms", minimumValue, maximumValue, defaultArgument, 2, choiceText, 0)
{
    typeName = "TimeParameter";
}

double TimeParameter::getProcessingValue() const
{
    const auto v = getValue();

    // Example: 0.123 gives 0.12, 5.67 gives 5.7 and 123.4 gives 123.
    if (v < 1.0)
        return roundToDecimals (v, 2);

    if (v < 10.0)
        return roundToDecimals (v, 1);

    return roundToDecimals (v, 0);
}

juce::String TimeParameter::formatTime (double x, bool allowSeconds) const
{
    if (minimumText.isNotEmpty() && x <= minimum)
        return minimumText;

    if (maximumText.isNotEmpty() && x >= maximum)
        return maximumText;

    // The same precision steps as getProcessingValue, so the text shows exactly the processed
    // value.
    const auto d = x < 1.0 ? 2 : (x < 10.0 ? 1 : 0);

    if (! allowSeconds)
        return formatFixed (roundToDecimals (x, d), d);

    // Seconds with one decimal: 1234 ms shows as "1.2", and the unit text adds " sec".
    if (x > 500.0)
        return formatFixed (roundToDecimals (x / 1000.0, 1), 1);

    if (d > 0)
        return formatFixed (roundToDecimals (x, d), d);

    return formatRoundedInteger (x);
}

juce::String TimeParameter::getTextForValue (double x) const
{
    return formatTime (x, false);
}

juce::String TimeParameter::getTextWithUnitForValue (double x) const
{
    if (unit.isEmpty())
        return formatTime (x, false);

    if (isOutsideText (x, minimum, maximum, minimumText, maximumText))
        return formatTime (x, true);

    // The 500 ms boundary matches formatTime, so a number in seconds is never labelled ms.
    return formatTime (x, true) + (x <= 500.0 ? " ms" : " sec");
}

bool TimeParameter::getValueForText (const juce::String& text, double& out) const
{
    return parse (text, out, false);
}

bool TimeParameter::getValueForTextLenient (const juce::String& text, double& out) const
{
    return parse (text, out, true);
}

bool TimeParameter::parse (const juce::String& text, double& out, bool lenient) const
{
    out = getValue();
    double x = 0.0;

    if (readLeadingNumber (text.replaceCharacter (',', '.'), x))
    {
        juce::StringArray tokens;
        // Splits on spaces so that the unit has to be a separate word after the number.
        tokens.addTokens (text.trim(), " ", "\"");
        tokens.removeEmptyStrings();

        // Only a second word of "s" or "sec" means seconds. "1.5 s" becomes 1500, while "1.5s" is
        // a single word and stays 1.5.
        const auto seconds = tokens.size() >= 2 && (tokens[1].equalsIgnoreCase ("s") || tokens[1].equalsIgnoreCase ("sec"));
        // The seconds guess runs only for a single word, so any text that names a unit is never
        // rescaled.
        return takeScaledNumber (x, seconds, lenient && tokens.size() < 2, minimum, maximum, out);
    }

    return readRangeEndText (text, out);
}

//==============================================================================
LogTimeParameter::LogTimeParameter (const juce::String& idText, const juce::String& nameText,
                                    double minimumValue, double maximumValue, double defaultArgument,
                                    const juce::String& choiceText)
    : TimeParameter (idText, nameText, minimumValue, maximumValue, defaultArgument, choiceText),
      logMinimum (std::log (minimumValue)),
      logMaximum (std::log (maximumValue))
{
    typeName = "LogTimeParameter";
    // Recomputed with the logarithmic curve because TimeParameter's constructor used the linear
    // one.
    position.store (valueToNormalised (getValue()));
}

void LogTimeParameter::setRange (double newMinimum, double newMaximum)
{
    TimeParameter::setRange (newMinimum, newMaximum);
    // Like FrequencyParameter, the log bounds must follow each range change.
    logMinimum = std::log (newMinimum);
    logMaximum = std::log (newMaximum);
}

double LogTimeParameter::normalisedToValue (float p) const
{
    if (p <= 0.0f)
        return minimum;

    if (p >= 1.0f)
        return maximum;

    // With range 10..2000, p = 0.5 gives sqrt(10 * 2000), which is about 141.4 ms.
    return std::exp (logMinimum + p * (logMaximum - logMinimum));
}

float LogTimeParameter::valueToNormalised (double x) const
{
    return (float) ((std::log (clampToRange (x)) - logMinimum) / (logMaximum - logMinimum));
}

bool LogTimeParameter::usesLinearStops() const
{
    return false;
}

//==============================================================================
PowerTimeParameter::PowerTimeParameter (const juce::String& idText, const juce::String& nameText,
                                        double exponentValue, double minimumValue, double maximumValue,
                                        double defaultArgument, const juce::String& choiceText)
    : TimeParameter (idText, nameText, minimumValue, maximumValue, defaultArgument, choiceText),
      exponent (exponentValue)
{
    typeName = "PowerTimeParameter";
    // Stored again once exponent is set, which the base constructor could not use.
    position.store (valueToNormalised (getValue()));
}

double PowerTimeParameter::normalisedToValue (float p) const
{
    if (p <= 0.0f)
        return minimum;

    if (p >= 1.0f)
        return maximum;

    // With exponent 4 and range 0.02..250, p = 0.5 gives 0.0625 * 249.98 + 0.02, about 15.64 ms.
    // Fine steps crowd the short times.
    return std::pow ((double) p, exponent) * (maximum - minimum) + minimum;
}

float PowerTimeParameter::valueToNormalised (double x) const
{
    // The 1/exponent root undoes the power law: 15.64 ms maps back to about 0.5.
    return (float) std::pow ((clampToRange (x) - minimum) / (maximum - minimum), 1.0 / exponent);
}

bool PowerTimeParameter::usesLinearStops() const
{
    return false;
}

//==============================================================================
RatioParameter::RatioParameter (const juce::String& idText, const juce::String& nameText,
                                double maximumValue, double defaultArgument, double minimumValue)
    : Parameter (idText, nameText, ":1", minimumValue, maximumValue, defaultArgument, 1, {}, 0)
{
    typeName = "RatioParameter";
    // Recomputed with the ratio curve instead of the base mapping.
    position.store (valueToNormalised (getValue()));
}

double RatioParameter::normalisedToValue (float p) const
{
    if (p <= 0.0f)
        return minimum;

    if (p >= 1.0f)
        return maximum;

    auto q = (double) p;

    // Upper half is linear in 1/ratio from 1/2 to 1/maximum. With maximum 7, q = 0.5 gives 2, q =
    // 0.75 gives 1/0.3214, about 3.11, and q = 1 gives 7.
    if (q >= 0.5)
        return roundValue (1.0 / (0.5 - (0.5 - 1.0 / maximum) * (q - 0.5) * 2.0));

    // When minimum is 1, 1 - 1/ratio already runs from 0 to 0.5 over the lower half and needs no
    // rescaling.
    if (minimum != 1.0)
    {
        const auto atMinimum = 1.0 - 1.0 / minimum;
        // Maps q from 0..0.5 onto atMinimum..0.5. With minimum 1.1, atMinimum is about 0.0909, so
        // q = 0 gives 1.1 and q = 0.25 gives about 1.42 before rounding.
        q = q * 2.0 * (0.5 - atMinimum) + atMinimum;
    }

    return roundValue (1.0 / (1.0 - q));
}

float RatioParameter::valueToNormalised (double x) const
{
    x = clampToRange (x);

    // Inverse of the upper half: x = 2 gives 0.5 and x = 7 with maximum 7 gives 1.
    if (x >= 2.0)
        return (float) (1.0 - ((1.0 / x - 0.5) / ((0.5 - 1.0 / maximum) * 2.0) + 0.5));

    auto c = 1.0 - 1.0 / x;

    if (minimum != 1.0)
    {
        const auto atMinimum = 1.0 - 1.0 / minimum;
        // Inverse of the lower-half rescale: x = 1.1 gives c = 0.0909, which becomes 0.
        c = (c - atMinimum) / (0.5 - atMinimum) * 0.5;
    }

    return (float) c;
}

juce::String RatioParameter::getTextWithUnitForValue (double x) const
{
    return getTextForValue (x) + unit;
}

bool RatioParameter::getValueForText (const juce::String& text, double& out) const
{
    out = getValue();
    double x = 0.0;

    // Strips ":1" and any leftover colons first, so "4:1", "4" and "4,0" all read as 4. The number
    // goes into x, so on failure out keeps the current value.
    if (! readLeadingNumber (text.replace (":1", {}).removeCharacters (":").replaceCharacter (',', '.'), x))
        return false;

    out = clampToRange (x);
    return true;
}

bool RatioParameter::usesLinearStops() const
{
    return false;
}

} // namespace quelmont::params
