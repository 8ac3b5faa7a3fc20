/*
 * Implements Parameter. The value is stored unclamped in an atomic, with its normalised position
 * kept beside it; setValue and setNormalisedValue update both, then raise change bits that
 * consumers test and clear. Reading clamps the value to the usable limits, and positions map
 * linearly over the full range, reversed under the inverted flag. Display texts use the choice
 * texts for the range ends and the middle, otherwise a number with fixed decimals, and parsing
 * reads these back; findNiceDivisions supplies 1-2-5 step sizes.
 */
#include "Parameter.h"
#include "NumberText.h"

#include <cmath>

namespace quelmont::params
{

namespace
{
    double limitTo (double x, double lo, double hi) noexcept
    {
        // lo is tested first, so a value below lo always yields lo.
        return x < lo ? lo : (x > hi ? hi : x);
    }
}

//==============================================================================
Parameter::Parameter (const juce::String& idText, const juce::String& nameText, const juce::String& unitText,
                      double minimumValue, double maximumValue, double defaultArgument, int numDecimals,
                      const juce::String& choiceText, unsigned int flagBits)
    : minimum (minimumValue),
      maximum (maximumValue),
      middle ((minimumValue + maximumValue) * 0.5),
      defaultValue (defaultArgument),
      rangeDefault (defaultArgument),
      lowerLimit (minimumValue),
      upperLimit (maximumValue),
      decimals (numDecimals),
      flags (flagBits)
{
    id = idText;

    // Splits at the first "|": "a|b|c" gives id "a" and alternative id "b|c".
    if (idText.containsChar ('|'))
    {
        id = idText.upToFirstOccurrenceOf ("|", false, false);
        alternativeId = idText.fromFirstOccurrenceOf ("|", false, false);
    }

    // An empty name takes the whole idText, including any alternative part.
    name = nameText.isNotEmpty() ? nameText : idText;
    unit = unitText;

    value.store (clampToRange (defaultArgument));

    if (choiceText.isNotEmpty())
    {
        // Tokens are split at "|", with double quotes as quote characters; four or more tokens set
        // no range-end texts.
        choices.addTokens (choiceText, "|", "\"");

        if (choices.size() == 1)
        {
            minimumText = choices[0];
        }
        else if (choices.size() == 2)
        {
            minimumText = choices[0];
            maximumText = choices[1];
        }
        else if (choices.size() == 3)
        {
            minimumText = choices[0];
            middleText = choices[1];
            maximumText = choices[2];
        }
    }

    // The limits still equal the range here, so the clamp only keeps the position within 0..1.
    position.store (Parameter::valueToNormalised (limitTo (value.load(), lowerLimit, upperLimit)));
}

//==============================================================================
juce::String Parameter::getTypeName() const        { return typeName; }
juce::String Parameter::getID() const              { return id; }
bool Parameter::hasAlternativeID() const           { return alternativeId.isNotEmpty(); }
juce::String Parameter::getAlternativeID() const   { return alternativeId; }
juce::String Parameter::getName() const            { return name; }
juce::String Parameter::getUnit() const            { return unit; }
unsigned int Parameter::getFlags() const           { return flags; }

//==============================================================================
float Parameter::getNormalisedValue() const
{
    // Under the inverted flag a exceeds b, hence the min and max.
    const auto a = valueToNormalised (lowerLimit);
    const auto b = valueToNormalised (upperLimit);
    return juce::jlimit (juce::jmin (a, b), juce::jmax (a, b), position.load());
}

void Parameter::setNormalisedValue (float newPosition, bool force, int changeMask)
{
    if (! std::isfinite (newPosition))
        return;

    const auto v = normalisedToValue (newPosition);

    // Without force, a repeat of the same position and value raises no change bits.
    if (! force && newPosition == position.load() && v == value.load())
        return;

    position.store (newPosition);
    value.store (v);
    setChangeFlags (changeMask);
}

float Parameter::getNormalisedStepSize (bool withinLimits) const
{
    const auto lo = withinLimits ? lowerLimit : minimum;
    const auto hi = withinLimits ? upperLimit : maximum;
    // 10^decimals times the span counts the smallest displayable steps. For example, 1 decimal
    // over 0..100 gives 1000, halved to 62.5, a step of 1.6 rounded to 2, so 50 divisions and a
    // step of 0.02.
    const auto divisions = findNiceDivisions (std::pow (10.0, decimals) * (hi - lo), lo, hi, 90.0);

    // No usable division means one step spans the whole range.
    if (! (divisions > 0.0))
        return 1.0f;

    auto step = 1.0 / divisions;

    // Converts the step into a fraction of the full range: limits 25..75 on 0..100 halve it.
    if (withinLimits)
        step *= (upperLimit - lowerLimit) / (maximum - minimum);

    return (float) step;
}

//==============================================================================
double Parameter::roundToDecimals (double x, int numDecimals) const
{
    if ((flags & ParameterFlags::noRounding) != 0)
        return x;

    const auto scale = std::pow (10.0, numDecimals);
    // Halves round upward, so -1.5 with 0 decimals becomes -1.
    return std::floor (x * scale + 0.5) / scale;
}

double Parameter::roundValue (double x) const   { return roundToDecimals (x, decimals); }
int Parameter::getNumSteps() const              { return 0; }

void Parameter::setRangeAndDefault (double newMinimum, double newMaximum, double newDefault,
                                    int newDecimals, bool keepValue)
{
    if (newMinimum == minimum && newMaximum == maximum && newDecimals == decimals && newDefault == rangeDefault)
        return;

    // keepValue keeps the plain value and recomputes its position; otherwise the position is kept
    // and the value is remapped, so 5 on 0..10 becomes 10 on 0..20.
    if (keepValue)
    {
        setRange (newMinimum, newMaximum);
        decimals = newDecimals;
        position.store (valueToNormalised (getValue()));
        setChangeFlags (ChangeBits::valueChanged);
    }
    else
    {
        const auto keptPosition = getNormalisedValue();
        setRange (newMinimum, newMaximum);
        decimals = newDecimals;
        setNormalisedValue (keptPosition, true, ChangeBits::valueChanged);
    }

    setChangeFlags (ChangeBits::rangeChanged);
    // Both defaults are reset, overriding any earlier setDefaultValue.
    defaultValue = rangeDefault = newDefault;
}

void Parameter::setLimits (double lo, double hi, double newDefault, int newDecimals)
{
    const auto oldValue = getValue();
    const auto oldPosition = getNormalisedValue();

    // Limits can only narrow inside the range, never widen past it.
    lowerLimit = juce::jmax (minimum, lo);
    upperLimit = juce::jmin (maximum, hi);
    rangeDefault = newDefault;
    decimals = newDecimals;
    setChangeFlags (ChangeBits::limitsChanged);

    // valueChanged is raised only when the clamped value or position actually moved.
    if (getValue() != oldValue || getNormalisedValue() != oldPosition)
        setChangeFlags (ChangeBits::valueChanged);
}

void Parameter::setRange (double newMinimum, double newMaximum)
{
    // A new range also resets both usable limits to it.
    minimum = lowerLimit = newMinimum;
    maximum = upperLimit = newMaximum;
}

//==============================================================================
void Parameter::setValue (double x, bool force)
{
    if (! std::isfinite (x))
        return;

    const auto p = valueToNormalised (x);

    // The same value and position without force raise nothing.
    if (! force && x == value.load() && p == position.load())
        return;

    value.store (x);
    position.store (p);
    setChangeFlags (ChangeBits::valueChanged);
}

double Parameter::getProcessingValue() const   { return roundValue (getValue()); }
int Parameter::getIntValue() const             { return roundToIntSaturating (getProcessingValue()); }
// Compares the limit-clamped value against 0.5.
bool Parameter::getBoolValue() const           { return getValue() >= 0.5; }
double Parameter::getValue() const             { return limitTo (value.load(), lowerLimit, upperLimit); }

bool Parameter::isMinimum (double x) const     { return x <= minimum; }
bool Parameter::isAtMinimum() const            { return getValue() <= minimum; }
bool Parameter::isMaximum (double x) const     { return x >= maximum; }
bool Parameter::isAtMaximum() const            { return getValue() >= maximum; }
double Parameter::getMinimum() const           { return minimum; }
double Parameter::getMaximum() const           { return maximum; }
double Parameter::getDefaultValue() const      { return defaultValue; }

void Parameter::setDefaultNormalised (float newPosition)
{
    setDefaultValue (normalisedToValue (newPosition));
}

void Parameter::setDefaultValue (double newDefault)
{
    if (newDefault == defaultValue || ! std::isfinite (newDefault))
        return;

    defaultValue = newDefault;
    setChangeFlags (ChangeBits::defaultChanged);
}

int Parameter::getMinimumInt() const   { return roundToIntSaturating (minimum); }
int Parameter::getMaximumInt() const   { return roundToIntSaturating (maximum); }
int Parameter::getDefaultInt() const   { return roundToIntSaturating (defaultValue); }

//==============================================================================
juce::String Parameter::getValueText() const           { return getTextForValue (getValue()); }
juce::String Parameter::getValueTextWithUnit() const   { return getTextWithUnitForValue (getValue()); }

bool Parameter::setValueFromText (const juce::String& text)
{
    float p = 0.0f;

    // On a failed parse nothing changes.
    if (! getNormalisedForText (text, p))
        return false;

    // Forced, so the change bits are raised even when the value is unchanged.
    setNormalisedValue (p, true, ChangeBits::valueChanged);
    return true;
}

double Parameter::normalisedToValue (float p) const
{
    // Inversion is applied first; the ends return exactly minimum or maximum, without arithmetic.
    if ((flags & ParameterFlags::inverted) != 0)
        p = 1.0f - p;

    if (p <= 0.0f)
        return minimum;

    if (p >= 1.0f)
        return maximum;

    return minimum + (double) p * (maximum - minimum);
}

float Parameter::valueToNormalised (double x) const
{
    // Clamping keeps positions within 0..1 for values outside the range.
    auto p = (clampToRange (x) - minimum) / (maximum - minimum);

    if ((flags & ParameterFlags::inverted) != 0)
        p = 1.0 - p;

    return (float) p;
}

juce::String Parameter::getTextForNormalised (float p) const
{
    return getTextForValue (normalisedToValue (p));
}

juce::String Parameter::getTextWithUnitForNormalised (float p) const
{
    return getTextWithUnitForValue (normalisedToValue (p));
}

juce::String Parameter::getTextForValue (double x) const
{
    // The order is minimum text, maximum text, middle text (on exact equality only), then a
    // number; 0 decimals use integer formatting.
    if (minimumText.isNotEmpty() && x <= minimum)
        return minimumText;

    if (maximumText.isNotEmpty() && x >= maximum)
        return maximumText;

    if (middleText.isNotEmpty() && x == middle)
        return middleText;

    if (decimals != 0)
        return formatFixed (roundValue (x), decimals);

    return formatRoundedInteger (x);
}

juce::String Parameter::getTextWithUnitForValue (double x) const
{
    if (unit.isEmpty())
        return getTextForValue (x);

    // A range-end choice text is shown without the unit.
    if ((x <= minimum && minimumText.isNotEmpty()) || (x >= maximum && maximumText.isNotEmpty()))
        return getTextForValue (x);

    return getTextForValue (x) + " " + unit;
}

bool Parameter::getValueForText (const juce::String& text, double& out) const
{
    out = getValue();

    // A comma is taken as a decimal point, so "1,5" is read as "1.5".
    if (readLeadingNumber (text.replaceCharacter (',', '.'), out))
        return true;

    // Range-end texts are tried before the middle text.
    if (readRangeEndText (text, out))
        return true;

    if (middleText.isNotEmpty() && text.equalsIgnoreCase (middleText))
    {
        out = middle;
        return true;
    }

    return false;
}

bool Parameter::readRangeEndText (const juce::String& text, double& out) const
{
    if (minimumText.isNotEmpty() && text.equalsIgnoreCase (minimumText))
    {
        out = minimum;
        return true;
    }

    if (maximumText.isNotEmpty() && text.equalsIgnoreCase (maximumText))
    {
        out = maximum;
        return true;
    }

    return false;
}

bool Parameter::getValueForTextLenient (const juce::String& text, double& out) const
{
    // Here the lenient parser behaves like the strict one; types may override either.
    return getValueForText (text, out);
}

bool Parameter::getNormalisedForText (const juce::String& text, float& out) const
{
    double v = 0.0;
    const auto ok = getValueForText (text, v);
    // out is set even on failure, to the current value's position.
    out = valueToNormalised (v);
    return ok;
}

bool Parameter::getNormalisedForTextLenient (const juce::String& text, float& out) const
{
    double v = 0.0;
    const auto ok = getValueForTextLenient (text, v);
    out = valueToNormalised (v);
    return ok;
}

//==============================================================================
bool Parameter::hasChangeFlags (int mask) const
{
    return (changeFlags.load() & mask) != 0;
}

bool Parameter::testAndClearChangeFlags (int mask)
{
    // fetch_and clears the bits and returns the old word in one step, so a bit set in between is
    // not lost.
    return (changeFlags.fetch_and (~mask) & mask) != 0;
}

void Parameter::setChangeFlags (int mask)
{
    changeFlags.fetch_or (mask);
}

//==============================================================================
double Parameter::clampToRange (double x) const noexcept
{
    return limitTo (x, minimum, maximum);
}

//==============================================================================
double findNiceDivisions (double count, double lo, double hi, double maxDivisions)
{
    const auto range = hi - lo;

    // Zero, negative or non-finite inputs give 0.
    if (! (std::isfinite (count) && std::isfinite (range) && std::isfinite (maxDivisions))
        || count <= 0.0 || maxDivisions <= 0.0 || range == 0.0)
        return 0.0;

    // count is halved until it fits maxDivisions, never rounded to an integer.
    while (count > maxDivisions)
        count *= 0.5;

    auto step = std::abs (range) / count;

    if (! std::isfinite (step))
        return 0.0;

    int exponent = 0;

    // These loops bring step into 1..10, with exponent keeping the power of ten.
    while (step >= 10.0)
    {
        step /= 10.0;
        ++exponent;
    }

    while (step < 1.0)
    {
        step *= 10.0;
        --exponent;
    }

    // The nearest of 1, 2, 5 and 10; on a tie the smaller wins.
    auto nice = 1.0;

    for (auto candidate : { 2.0, 5.0, 10.0 })
        if (std::abs (step - candidate) < std::abs (step - nice))
            nice = candidate;

    // The sign of the range is kept, so hi below lo gives a negative count.
    return range / (nice * std::pow (10.0, exponent));
}

} // namespace quelmont::params
