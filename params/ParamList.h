#pragma once

#include "Parameter.h"

#include <memory>
#include <vector>

namespace quelmont::params
{

//==============================================================================
/**
    An owning list with a fixed number of parameters, addressed by index.

    Every index operation copes with a bad index (outside the list, or an entry not
    set yet) by using the shared fallback parameter "invalid" instead of failing.
*/
class ParamList
{
public:
    explicit ParamList (int count);
    virtual ~ParamList() = default;

    ParamList (const ParamList&) = delete;
    ParamList& operator= (const ParamList&) = delete;

    //==== contents =============================================================
    /** Takes the parameter, replacing (and deleting) the previous one. A bad index
        is ignored and the parameter deleted. */
    virtual void set (int index, std::unique_ptr<Parameter> parameter);

    int size() const noexcept   { return count; }

    Parameter& getAt (int index);
    const Parameter& getAt (int index) const;

    /** The process-wide fallback: id "invalid", range 0..1, no decimals, no flags. */
    static Parameter& getInvalidParameter();

    //==== whole list ===========================================================
    /** Default stops for every continuous parameter, in index order up to the first
        empty entry. */
    void buildDefaultStops();
    bool areStopsBuilt() const noexcept   { return stopsBuilt; }

    /** Asks the editor to refresh every control (change bit 0x2). */
    void markAllForEditor();

    //==== by index =============================================================
    double getValue (int index) const;
    int getIntValue (int index) const;
    int getMinimumInt (int index) const;
    bool testAndClearChangeFlags (int index, int mask);
    /** Strict parse of text for the parameter at index, as a position. */
    bool getNormalisedForText (int index, const juce::String& text, float& position) const;

private:
    //==============================================================================
    bool isValidEntry (int index) const noexcept;

    std::vector<std::unique_ptr<Parameter>> parameters;
    int count = 0;
    bool stopsBuilt = false;
};

} // namespace quelmont::params
