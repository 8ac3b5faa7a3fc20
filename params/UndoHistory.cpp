/*
 * Keeps one instance's undo steps in a fixed ring of UndoItem places reached through wrap, where
 * begin is the oldest step, cursor the next redo step and end one past the newest. New steps,
 * whether recorded by the push helpers, stored back by stepBack and stepForward or read from a
 * saved state, pass through sanitise first, so the indices they hold are in range and their value
 * vectors hold one finite number per parameter. Undo and redo swap: the caller reads
 * stepBeforeCursor or stepAtCursor, applies it, and hands the state it replaced to stepBack or
 * stepForward. forgetPreset compacts the ring after a preset is deleted, and the XML methods write
 * and read the steps with the undo position marked "active".
 */
#include "UndoHistory.h"
#include "NumberText.h"

#include <cmath>
#include <cstdlib>
#include <limits>

namespace quelmont::params
{

namespace
{
    // A kind-8 description names at most this many parameters.
    constexpr int maxDescribedParameters = 6;

    const juce::String quote { "\"" };

    // Adds the unit after a space only when the parameter has one: text "3.0" with unit "dB" gives
    // "3.0 dB".
    juce::String withUnit (const Parameter& parameter, float position)
    {
        auto text = parameter.getTextForNormalised (position);
        const auto unit = parameter.getUnit();
        return unit.isNotEmpty() ? text + " " + unit : text;
    }

    //==========================================================================
    // Saved histories come from the host's project and may be crafted: numbers
    // are read without overflow, and anything that is not finite reads as 0.
    int readInt (const juce::XmlElement& element, const juce::String& name)
    {
        const auto text = element.getStringAttribute (name);
        // strtoll gives 0 when the text has no digits and saturates to the long long limits on
        // overflow; the clamp then maps, for example, "99999999999" to 2147483647 instead of
        // letting it wrap.
        const auto value = std::strtoll (text.toRawUTF8(), nullptr, 10);
        return (int) juce::jlimit ((long long) std::numeric_limits<int>::min(),
                                   (long long) std::numeric_limits<int>::max(), value);
    }

    double readDouble (const juce::XmlElement& element, const juce::String& name)
    {
        double value = 0.0;
        // A failed read gives 0 whatever readNumberAttribute left in value.
        return readNumberAttribute (element, name, value) ? value : 0.0;
    }

    float readPosition (const juce::XmlElement& element, const juce::String& name)
    {
        const auto value = readDouble (element, name);
        // A finite double beyond float's range would become infinity in the cast, so it reads as 0
        // instead.
        return std::abs (value) <= (double) std::numeric_limits<float>::max() ? (float) value : 0.0f;
    }

    bool forgottenWithPreset (int kind)
    {
        // The kinds forgetPreset drops when they were recorded while the deleted preset was
        // current; A/B switches, copies and empty steps are kept.
        return kind == UndoItem::parameter || kind == UndoItem::presetSelect || kind == UndoItem::presetValues
            || kind == UndoItem::presetRename || kind == UndoItem::severalParameters;
    }
}

//==============================================================================
bool UndoItem::refersToParameter (int index) const
{
    // For kind 8 a parameter counts when it is a key of the map, whatever its value.
    return (kind == parameter && parameterIndex == index)
        || (kind == severalParameters && parameterValues.count (index) != 0);
}

//==============================================================================
UndoHistory::UndoHistory (int numParameters, Clock clockToUse)
    : items ((size_t) capacity),
      parameterCount (juce::jmax (0, numParameters)),
      clock (clockToUse ? std::move (clockToUse) : Clock { [] { return juce::Time::getMillisecondCounter(); } })
{
}

juce::uint32 UndoHistory::now() const
{
    return clock();
}

int UndoHistory::size() const noexcept
{
    // wrap keeps the difference non-negative across the ring's seam: begin 250 and end 4 give wrap
    // (-246) = 10 steps.
    return wrap (end - begin);
}

void UndoHistory::clear()
{
    // Every place is reset, not only the indices, so the strings and vectors of dropped steps are
    // released.
    for (auto& item : items)
        item = {};

    begin = cursor = end = 0;
}

//==============================================================================
void UndoHistory::push (UndoItem item)
{
    // A step that sanitise rejects becomes an empty kind-0 step but is still stored and takes a
    // place.
    sanitise (item);

    // Recording from the cursor discards every redo step after it.
    end = cursor;
    at (end) = std::move (item);
    end = wrap (end + 1);
    cursor = end;

    // begin == end means empty, so a ring of 256 places holds at most 255 steps; reaching begin
    // drops the oldest.
    if (end == begin)
        begin = wrap (begin + 1);
}

void UndoHistory::pushParameterChange (int index, float normalisedValue)
{
    auto item = stamped (UndoItem::parameter);
    item.parameterIndex = index;
    item.normalisedValue = normalisedValue;
    push (std::move (item));
}

void UndoHistory::pushPresetSelect (int slot)
{
    auto item = stamped (UndoItem::presetSelect);
    item.presetIndex = slot;
    push (std::move (item));
}

void UndoHistory::pushPresetValues (const juce::String& name, std::vector<double> values)
{
    auto item = stamped (UndoItem::presetValues);
    item.presetName = name;
    item.values = std::move (values);
    push (std::move (item));
}

void UndoHistory::pushABSwitch (bool isB)
{
    auto item = stamped (UndoItem::abSwitch);
    item.isB = isB;
    push (std::move (item));
}

void UndoHistory::pushCopyAToB (std::vector<double> bValues, bool linked)
{
    auto item = stamped (UndoItem::copyAToB);
    item.wasLinked = linked;

    // Linked slots store no values; sanitise would clear them in that case anyway.
    if (! linked)
        item.values = std::move (bValues);

    push (std::move (item));
}

void UndoHistory::pushCopyBToA (std::vector<double> aValues, bool linked)
{
    auto item = stamped (UndoItem::copyBToA);
    item.wasLinked = linked;

    if (! linked)
        item.values = std::move (aValues);

    push (std::move (item));
}

void UndoHistory::pushRename (const juce::String& oldName)
{
    auto item = stamped (UndoItem::presetRename);
    item.presetName = oldName;
    push (std::move (item));
}

void UndoHistory::dropNewest()
{
    // Kind 0 is empty; otherwise the newest step is removed even when redo steps lie before it,
    // and the cursor lands on the new end.
    if (isEmpty())
        return;

    end = wrap (end - 1);
    // The freed place is reset so it holds no stale values.
    at (end) = {};
    cursor = end;
}

void UndoHistory::mergeParameter (int index, float normalisedValue)
{
    // Only an existing undo step is extended, and only with a valid index and a finite value.
    if (! canUndo() || ! juce::isPositiveAndBelow (index, parameterCount) || ! std::isfinite (normalisedValue))
        return;

    auto& step = at (cursor - 1);

    // Example: a kind-1 step for parameter 3 at 0.2 merged with parameter 5 at 0.7 becomes kind 8
    // holding {3: 0.2, 5: 0.7}; a kind-1 step for the same parameter keeps its value and only gets
    // the new time.
    if (step.kind == UndoItem::parameter && step.parameterIndex != index)
    {
        step.kind = UndoItem::severalParameters;
        step.parameterValues = { { step.parameterIndex, step.normalisedValue } };
    }

    if (step.kind == UndoItem::severalParameters)
        step.parameterValues.emplace (index, normalisedValue);   // keeps an older value of the parameter

    // Steps of other kinds are left as they are, time included.
    if (step.kind == UndoItem::parameter || step.kind == UndoItem::severalParameters)
        step.time = now();
}

void UndoHistory::refreshTime()
{
    // With no undo step nothing is stamped.
    if (canUndo())
        at (cursor - 1).time = now();
}

//==============================================================================
UndoItem& UndoHistory::stepBeforeCursor()
{
    // With nothing to undo the caller gets the shared empty step rather than a place of the ring.
    if (! canUndo())
        return noStep();

    return at (cursor - 1);
}

UndoItem& UndoHistory::stepAtCursor()
{
    if (! canRedo())
        return noStep();

    return at (cursor);
}

void UndoHistory::stepBack (UndoItem replacement)
{
    if (! canUndo())
        return;

    sanitise (replacement);
    // The replacement takes the undone step's place, so the next redo reads it at the cursor.
    cursor = wrap (cursor - 1);
    at (cursor) = std::move (replacement);
}

void UndoHistory::stepForward (UndoItem replacement)
{
    if (! canRedo())
        return;

    sanitise (replacement);
    // The replacement takes the redone step's place, so the next undo reads it before the cursor.
    at (cursor) = std::move (replacement);
    cursor = wrap (cursor + 1);
}

//==============================================================================
int UndoHistory::forgetPreset (int slot)
{
    // Redo steps are dropped first, so only steps up to the cursor are judged and kept.
    end = cursor;
    const int count = size();
    int fallback = -1;

    // Each step is judged by the preset that was current when it was recorded; a
    // preset selection records the preset it left.
    int inEffect = slot;

    // Walks newest to oldest. Example with slot 4: oldest to newest [select left 1, parameter
    // change]; the change is judged by 4 and disabled, then the selection sets inEffect to 1,
    // fallback becomes 1 and the selection stays.
    for (int k = count - 1; k >= 0; --k)
    {
        auto& step = at (begin + k);

        if (step.kind == UndoItem::presetSelect)
        {
            inEffect = step.presetIndex;

            // fallback is the newest preset left that is not the deleted one.
            if (fallback < 0 && inEffect != slot)
                fallback = inEffect;
        }

        if (inEffect == slot && forgottenWithPreset (step.kind))
            step.kind = UndoItem::disabled;
    }

    // A selection that would lead back into the deleted preset goes as well.
    int p = slot;

    // p follows the preset that undoing the newer remaining selections would make current,
    // starting at the deleted slot; a selection naming that preset is dropped, any other moves p
    // to its preset.
    for (int k = count - 1; k >= 0; --k)
    {
        auto& step = at (begin + k);

        if (step.kind != UndoItem::presetSelect)
            continue;

        if (step.presetIndex == p)
            step.kind = UndoItem::disabled;
        else
            p = step.presetIndex;
    }

    std::vector<UndoItem> kept;
    kept.reserve ((size_t) count);

    // Kept steps stay in their old order, oldest first.
    for (int k = 0; k < count; ++k)
        if (at (begin + k).kind != UndoItem::disabled)
            kept.push_back (std::move (at (begin + k)));

    // The fallback becomes current anyway, so selecting it again undoes nothing.
    if (! kept.empty() && kept.back().kind == UndoItem::presetSelect && kept.back().presetIndex == fallback)
        kept.pop_back();

    // clear resets begin to 0, so the at most 255 kept steps fill places 0 onwards without
    // wrapping.
    clear();

    for (auto& step : kept)
        at (end++) = std::move (step);

    // No redo steps remain; without any fallback the method returns slot 0.
    cursor = end;
    return fallback < 0 ? 0 : fallback;
}

//==============================================================================
juce::String UndoHistory::describe (const UndoItem& item, const ParamList& list, const PresetNames& presetNames) const
{
    // Texts describe the state the step goes back to, so kind 1 names the stored value and kind 8
    // the stored values.
    switch (item.kind)
    {
        case UndoItem::parameter:
        {
            const auto& parameter = list.getAt (item.parameterIndex);
            return "Change " + quote + parameter.getName() + quote + " parameter value back to "
                 + withUnit (parameter, item.normalisedValue);
        }

        case UndoItem::presetSelect:
            // An empty presetNames function gives an empty name between the quotes.
            return "Change the current preset back to " + quote
                 + (presetNames ? presetNames (item.presetIndex) : juce::String()) + quote;

        case UndoItem::presetValues:
            return "Restore " + quote + item.presetName + quote + " preset values";

        case UndoItem::abSwitch:
            return juce::String ("Restore A/B back to ") + (item.isB ? "B" : "A");

        case UndoItem::copyAToB:
            return item.wasLinked ? "Revert A>B to initial state" : "Restore overwritten values by copy A>B operation";

        case UndoItem::copyBToA:
            return item.wasLinked ? "Revert B>A to initial state" : "Restore overwritten values by copy B>A operation";

        case UndoItem::presetRename:
            return "Restore the preset name back to " + quote + item.presetName + quote;

        case UndoItem::severalParameters:
        {
            juce::String text;
            int described = 0;

            // The map iterates by ascending parameter index; with eight entries the first six are
            // named and " <...>" follows.
            for (const auto& [index, position] : item.parameterValues)
            {
                if (described == maxDescribedParameters)
                    return text + " <...>";

                const auto& parameter = list.getAt (index);
                text << (described == 0 ? "Change " : " and ") << quote << parameter.getName() << quote
                     << " to " << withUnit (parameter, position);
                ++described;
            }

            return text;
        }

        // Empty steps and unknown kinds have no text.
        default:
            return {};
    }
}

juce::String UndoHistory::getUndoText (const ParamList& list, const PresetNames& presetNames) const
{
    // The undo text describes the step before the cursor, the redo text the step at it.
    return canUndo() ? describe (at (cursor - 1), list, presetNames) : juce::String();
}

juce::String UndoHistory::getRedoText (const ParamList& list, const PresetNames& presetNames) const
{
    return canRedo() ? describe (at (cursor), list, presetNames) : juce::String();
}

//==============================================================================
void UndoHistory::saveToXml (juce::XmlElement& stateElement) const
{
    // Each call appends a new "undo" child; loadFromXml reads only the first one it finds.
    auto* undo = stateElement.createNewChildElement ("undo");

    for (int k = 0; k < size(); ++k)
    {
        const auto& item = at (begin + k);
        auto* ui = undo->createNewChildElement ("ui");
        ui->setAttribute ("op", item.kind);

        switch (item.kind)
        {
            case UndoItem::parameter:
                ui->setAttribute ("pi", item.parameterIndex);
                ui->setAttribute ("nv", (double) item.normalisedValue);
                break;

            case UndoItem::presetSelect:
                ui->setAttribute ("pi", item.presetIndex);
                break;

            case UndoItem::presetValues:
            case UndoItem::copyAToB:
            case UndoItem::copyBToA:
                if (item.kind == UndoItem::presetValues)
                    ui->setAttribute ("pn", item.presetName);

                // Kind 3 always writes 0 here, since sanitise clears wasLinked for it.
                ui->setAttribute ("ab", item.wasLinked ? 1 : 0);

                // Values are keyed by position as "pvl0", "pvl1" and so on.
                if (! item.wasLinked)
                    for (size_t i = 0; i < item.values.size(); ++i)
                        ui->setAttribute ("pvl" + juce::String (i), formatExactNumber (item.values[i]));
                break;

            case UndoItem::abSwitch:
                ui->setAttribute ("is_b", item.isB ? 1 : 0);
                break;

            case UndoItem::presetRename:
                ui->setAttribute ("pn", item.presetName);
                break;

            case UndoItem::severalParameters:
            {
                // Kind 8 writes its entry count and "p"/"v" pairs in ascending parameter order.
                ui->setAttribute ("n", (int) item.parameterValues.size());
                int entry = 0;

                for (const auto& [index, position] : item.parameterValues)
                {
                    ui->setAttribute ("p" + juce::String (entry), index);
                    ui->setAttribute ("v" + juce::String (entry), (double) position);
                    ++entry;
                }
                break;
            }

            default:
                break;
        }

        // The mark goes on the step just before the cursor; with nothing to undo no step is marked
        // and every step loads as redo.
        if (canUndo() && wrap (begin + k + 1) == cursor)
            ui->setAttribute ("active", 1);
    }
}

void UndoHistory::loadFromXml (const juce::XmlElement& stateElement)
{
    const juce::XmlElement* undo = nullptr;

    // The tag is matched without regard to case and only the first match counts.
    for (auto* child : stateElement.getChildIterator())
    {
        if (child->getTagName().equalsIgnoreCase ("undo"))
        {
            undo = child;
            break;
        }
    }

    if (undo == nullptr)
        return;

    // The active mark is remembered as the number of steps pushed after it, which
    // stays meaningful when older steps fall out of the ring.
    long long pushed = 0, pushedAtActive = -1;

    // Loading through push drops any redo steps already past the cursor and sanitises each step;
    // empty steps are counted too, so the count stays aligned with the file.
    for (auto* ui : undo->getChildWithTagNameIterator ("ui"))
    {
        push (readStep (*ui));
        ++pushed;

        // When several steps are marked the last one wins; with none the cursor stays at the end.
        if (ui->getBoolAttribute ("active"))
            pushedAtActive = pushed;
    }

    if (pushedAtActive < 0)
        return;

    // Example: 300 steps with the mark on the 290th give stepsAfterActive 10; the ring keeps the
    // newest 255 and the cursor sits 10 before the end.
    const auto stepsAfterActive = pushed - pushedAtActive;

    // When the active step itself was pushed out, every remaining step is newer.
    cursor = stepsAfterActive < size() ? wrap (end - (int) stepsAfterActive) : begin;
}

//==============================================================================
UndoItem UndoHistory::readStep (const juce::XmlElement& ui) const
{
    UndoItem item;
    // Missing or unreadable "op" reads as 0, which ends up as an empty step.
    item.kind = readInt (ui, "op");

    switch (item.kind)
    {
        case UndoItem::parameter:
            item.parameterIndex = readInt (ui, "pi");
            item.normalisedValue = readPosition (ui, "nv");
            break;

        case UndoItem::presetSelect:
            item.presetIndex = readInt (ui, "pi");
            break;

        case UndoItem::presetValues:
        case UndoItem::copyAToB:
        case UndoItem::copyBToA:
            if (item.kind == UndoItem::presetValues)
                item.presetName = ui.getStringAttribute ("pn");
            else
                item.wasLinked = ui.getBoolAttribute ("ab");

            // The number of values comes from parameterCount, not from the file; missing entries
            // read as 0.
            if (! item.wasLinked)
                for (int i = 0; i < parameterCount; ++i)
                    item.values.push_back (readDouble (ui, "pvl" + juce::String (i)));
            break;

        case UndoItem::abSwitch:
            item.isB = ui.getBoolAttribute ("is_b");
            break;

        case UndoItem::presetRename:
            item.presetName = ui.getStringAttribute ("pn");
            break;

        case UndoItem::severalParameters:
        {
            // Only as many entries as there are parameters can be told apart. An
            // entry without its index or value would set a parameter nobody changed.
            const int entries = juce::jlimit (0, parameterCount, readInt (ui, "n"));

            for (int k = 0; k < entries; ++k)
            {
                const auto indexName = "p" + juce::String (k), valueName = "v" + juce::String (k);

                // Unreadable index text still reads as 0, so only entries missing an attribute are
                // skipped.
                if (! ui.hasAttribute (indexName) || ! ui.hasAttribute (valueName))
                    continue;

                double value = 0.0;

                // A repeated index keeps its first value; an out-of-range index is left for
                // sanitise to drop.
                if (readNumberAttribute (ui, valueName, value) && std::abs (value) <= (double) std::numeric_limits<float>::max())
                    item.parameterValues.emplace (readInt (ui, indexName), (float) value);
            }
            break;
        }

        default:
            // Unknown kinds, 0 included, become empty steps.
            item = {};
            break;
    }

    return item;
}

void UndoHistory::sanitise (UndoItem& item) const
{
    switch (item.kind)
    {
        case UndoItem::parameter:
            // An invalid index empties the whole step; a non-finite value alone is set to 0.
            if (! juce::isPositiveAndBelow (item.parameterIndex, parameterCount))
                item = {};
            else if (! std::isfinite (item.normalisedValue))
                item.normalisedValue = 0.0f;
            break;

        case UndoItem::presetValues:
        case UndoItem::copyAToB:
        case UndoItem::copyBToA:
            // Applying a step sets every parameter from its values (none when linked).
            if (item.kind == UndoItem::presetValues)
                item.wasLinked = false;

            if (item.wasLinked)
            {
                item.values.clear();
                break;
            }

            // Too short vectors are padded with 0 and too long ones cut to one value per
            // parameter.
            item.values.resize ((size_t) parameterCount, 0.0);

            for (auto& value : item.values)
                if (! std::isfinite (value))
                    value = 0.0;
            break;

        case UndoItem::severalParameters:
            // Entries with an invalid index or a non-finite value are removed one by one.
            for (auto it = item.parameterValues.begin(); it != item.parameterValues.end();)
            {
                if (juce::isPositiveAndBelow (it->first, parameterCount) && std::isfinite (it->second))
                    ++it;
                else
                    it = item.parameterValues.erase (it);
            }

            // A kind-8 step with no entry left becomes empty.
            if (item.parameterValues.empty())
                item = {};
            break;

        case UndoItem::disabled:
        case UndoItem::presetSelect:
        case UndoItem::abSwitch:
        case UndoItem::presetRename:
            break;

        // Any kind outside the enumeration becomes an empty step.
        default:
            item = {};
            break;
    }
}

UndoItem UndoHistory::stamped (int kind) const
{
    UndoItem item;
    item.kind = kind;
    // Stamped with the clock given to the constructor, or the millisecond counter without one.
    item.time = now();
    return item;
}

UndoItem& UndoHistory::noStep()
{
    // Reset on every call so writes a caller made to it do not show in the next empty step.
    emptyStep = {};
    return emptyStep;
}

} // namespace quelmont::params
