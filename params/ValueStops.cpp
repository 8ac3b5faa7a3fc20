#include "Parameter.h"
#include "NumberText.h"

#include <algorithm>
#include <cmath>

namespace quelmont::params
{

namespace
{
    /*  Appends toValue (first + i * step) for i = 0, 1, ... up to last. The count is
        worked out up front rather than accumulated, so a step that is zero, negative
        or lost in the magnitude of first cannot loop forever: such steps, and steps
        that would give more than maxDivisions, become an even split into maxDivisions.
    */
    template <typename ToValue>
    void appendSteps (std::vector<double>& out, double first, double last, double step,
                      int maxDivisions, ToValue toValue)
    {
        if (! (first <= last))
            return;

        const auto span = last - first;
        auto divisions = 0.0;

        if (span > 0.0)
        {
            // The tolerance keeps a last stop that rounding (of single-precision
            // positions, too) put a hair beyond last; such a stop is put on last.
            divisions = step > 0.0 ? std::floor (span / step * (1.0 + 1.0e-6)) : (double) maxDivisions + 1.0;

            if (! (divisions <= (double) maxDivisions))
            {
                divisions = (double) maxDivisions;
                step = span / divisions;
            }
        }

        const auto count = (int) divisions;

        for (int i = 0; i <= count; ++i)
            out.push_back (toValue (juce::jmin (first + (double) i * step, last)));
    }

    /** The leading number of a step token, or 0 when there is none. */
    double leadingNumber (const juce::String& token)
    {
        double x = 0.0;
        return readLeadingNumber (token, x) ? x : 0.0;
    }
}

//==============================================================================
void Parameter::setIncrements (const juce::String& specification)
{
    stops.clear();

    if (specification.startsWithChar (':'))
        buildRangeStops (specification.substring (1));
    else
        buildListStops (specification);
}

void Parameter::buildRangeStops (const juce::String& rangeText)
{
    juce::StringArray tokens;
    tokens.addTokens (rangeText, ":", "\"");

    // Bounds stay inside the usable limits, so the span between them is finite.
    auto readBound = [this, &tokens] (int index, double fallback)
    {
        auto x = fallback;
        const auto token = tokens[index];

        if (token.isEmpty() || ! getValueForText (token, x) || ! std::isfinite (x))
            return fallback;

        return juce::jlimit (lowerLimit, upperLimit, x);
    };

    const auto lo = readBound (0, lowerLimit);
    const auto hi = readBound (1, upperLimit);
    const auto stepText = tokens[2];

    auto toValue = [this] (double q) { return normalisedToValue ((float) q); };

    if (stepText.endsWithChar ('S'))
    {
        // Equal divisions of the position range between lo and hi.
        const auto requested = std::trunc (leadingNumber (stepText));
        const auto divisions = requested >= 1.0 ? juce::jmin (requested, (double) maxStopDivisions) : 10.0;
        const auto a = (double) valueToNormalised (lo);
        const auto b = (double) valueToNormalised (hi);
        const auto first = juce::jmin (a, b), last = juce::jmax (a, b);
        appendSteps (stops, first, last, (last - first) / divisions, maxStopDivisions, toValue);
        return;
    }

    const auto forcePlain = stepText.endsWithChar ('L');
    auto step = stepText.isEmpty() ? 1.0 : leadingNumber (stepText);

    // An unreadable step counts as 1, and so does one that would never advance.
    if (! (step > 0.0))
        step = 1.0;

    if (forcePlain || usesLinearStops())
    {
        appendSteps (stops, lo, hi, step, maxStopDivisions, [] (double v) { return v; });
        return;
    }

    // Non-linear types step by the position distance of the first step from lo.
    const auto a = (double) valueToNormalised (lo);
    const auto b = (double) valueToNormalised (hi);
    const auto d = std::abs ((double) valueToNormalised (lo + step) - a);
    appendSteps (stops, juce::jmin (a, b), juce::jmax (a, b), d, maxStopDivisions, toValue);
}

void Parameter::buildListStops (const juce::String& listText)
{
    juce::StringArray tokens;
    tokens.addTokens (listText, ",", "\"");

    for (int i = 0; i < tokens.size(); ++i)
    {
        double x = 0.0;

        if (! getValueForText (tokens[i], x) || ! std::isfinite (x))
            continue;

        x = juce::jlimit (getMinimum(), getMaximum(), x);

        if (i == 0 && x != getMinimum())
            stops.push_back (getMinimum());

        stops.push_back (x);
    }

    if ((stops.empty() ? 0.0 : stops.back()) != getMaximum())
        stops.push_back (getMaximum());
}

juce::String Parameter::getIncrementsText() const
{
    juce::StringArray texts;

    for (auto stop : stops)
        texts.add (getTextForValue (stop));

    return texts.joinIntoString (",");
}

void Parameter::buildDefaultStops()
{
    auto divisions = findNiceDivisions (std::pow (10.0, decimals) * (maximum - minimum), minimum, maximum, 15.0);

    if (! (divisions > 0.0))
        divisions = 1.0;

    const auto count = (int) juce::jmin (std::floor (divisions), (double) maxStopDivisions);
    juce::StringArray texts;

    for (int i = 0; i <= count; ++i)
        texts.add (getTextForNormalised ((float) ((double) i / divisions)));

    setIncrements (texts.joinIntoString (","));
}

bool Parameter::usesLinearStops() const
{
    return true;
}

//==============================================================================
float Parameter::snapNormalised (float p) const
{
    auto best = 0.0f;
    auto bestDistance = p;

    for (auto stop : stops)
    {
        const auto q = valueToNormalised (stop);
        const auto distance = std::abs (q - p);

        if (distance < bestDistance)
        {
            best = q;
            bestDistance = distance;
        }
    }

    if (1.0f - p < bestDistance)
        best = 1.0f;

    return best;
}

int Parameter::getStopIndexForNormalised (float p) const
{
    const auto snapped = snapNormalised (p);

    for (size_t i = 0; i < stops.size(); ++i)
        if (valueToNormalised (stops[i]) == snapped)
            return (int) i;

    return p < 0.5f ? 0 : (int) stops.size() - 1;
}

} // namespace quelmont::params
