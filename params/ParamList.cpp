/*
 * Holds a fixed number of owned parameter slots, sized once at construction with a negative count
 * taken as zero. Slots start empty and are filled by set. Every lookup by index goes through
 * isValidEntry, and a bad index or an empty slot yields the shared fallback parameter, so the
 * by-index getters never fail.
 */
#include "ParamList.h"

namespace quelmont::params
{

ParamList::ParamList (int numParameters)
    : count (juce::jmax (0, numParameters))
{
    // Every slot starts as null until set fills it.
    parameters.resize ((size_t) count);
}

void ParamList::set (int index, std::unique_ptr<Parameter> parameter)
{
    if (juce::isPositiveAndBelow (index, count))
        parameters[(size_t) index] = std::move (parameter);
}

bool ParamList::isValidEntry (int index) const noexcept
{
    return juce::isPositiveAndBelow (index, count) && parameters[(size_t) index] != nullptr;
}

Parameter& ParamList::getAt (int index)
{
    return isValidEntry (index) ? *parameters[(size_t) index] : getInvalidParameter();
}

const Parameter& ParamList::getAt (int index) const
{
    return isValidEntry (index) ? *parameters[(size_t) index] : getInvalidParameter();
}

Parameter& ParamList::getInvalidParameter()
{
    // A function-local static, built on first use and shared by every list; a change made to it
    // through the non-const getAt is seen by every later bad-index lookup.
    static Parameter invalid ("invalid", {}, {}, 0.0, 1.0, 0.0, 0, {}, 0);
    return invalid;
}

//==============================================================================
void ParamList::buildDefaultStops()
{
    for (auto& parameter : parameters)
    {
        // The loop stops at the first empty slot, so slots after a gap get no default stops, yet
        // stopsBuilt is still set.
        if (parameter == nullptr)
            break;

        // Only parameters with zero steps are given default stops.
        if (parameter->getNumSteps() == 0)
            parameter->buildDefaultStops();
    }

    stopsBuilt = true;
}

void ParamList::markAllForEditor()
{
    for (auto& parameter : parameters)
        if (parameter != nullptr)
            parameter->setChangeFlags (ChangeBits::editor);
}

//==============================================================================
double ParamList::getValue (int index) const                       { return getAt (index).getValue(); }
int ParamList::getIntValue (int index) const                       { return getAt (index).getIntValue(); }
int ParamList::getMinimumInt (int index) const                     { return getAt (index).getMinimumInt(); }
// A bad index tests and clears the fallback's flags.
bool ParamList::testAndClearChangeFlags (int index, int mask)      { return getAt (index).testAndClearChangeFlags (mask); }

bool ParamList::getNormalisedForText (int index, const juce::String& text, float& position) const
{
    return getAt (index).getNormalisedForText (text, position);
}

} // namespace quelmont::params
