#pragma once

#include "ParamList.h"

#include <functional>
#include <map>
#include <vector>

namespace quelmont::params
{

//==============================================================================
/** One undo step: the state to go back to. Applying it swaps that state with the
    current one, so the same place then serves the opposite direction. */
struct UndoItem
{
    enum Kind
    {
        disabled = 0,
        parameter = 1,
        presetSelect = 2,
        presetValues = 3,
        abSwitch = 4,
        copyAToB = 5,
        copyBToA = 6,
        presetRename = 7,
        severalParameters = 8
    };

    int kind = disabled;
    juce::uint32 time = 0;                      // millisecond counter when created or refreshed
    int parameterIndex = 0;                     // kind 1
    float normalisedValue = 0.0f;               // kind 1
    int presetIndex = 0;                        // kind 2: the slot that was current
    juce::String presetName;                    // kind 3: the current preset's name; kind 7: the old name
    std::vector<double> values;                 // kind 3: all values; 5: slot B's; 6: slot A's
    bool isB = false;                           // kind 4: slot B was active
    bool wasLinked = false;                     // kinds 5, 6: A and B were linked (values then empty)
    std::map<int, float> parameterValues;       // kind 8: parameter index -> normalised value

    /** True when the step refers to this parameter (kind 1 for it, or kind 8 holding it). */
    bool refersToParameter (int index) const;
};

//==============================================================================
/**
    A ring of 256 places holding at most 255 undo steps. The cursor marks the next
    redo step; the step before it is the next undo step. Pushing discards the redo
    steps; a full ring loses its oldest step.

    The history only stores steps; the state controller applies them under its lock.
*/
class UndoHistory
{
public:
    static constexpr int capacity = 256;

    /** Milliseconds of an unsigned 32-bit counter (juce::Time::getMillisecondCounter). */
    using Clock = std::function<juce::uint32()>;

    UndoHistory (int parameterCount, Clock clock = {});

    //==== recording ============================================================
    void push (UndoItem item);
    void pushParameterChange (int index, float normalisedValue);
    void pushPresetSelect (int slot);
    void pushPresetValues (const juce::String& name, std::vector<double> values);
    void pushABSwitch (bool isB);
    void pushCopyAToB (std::vector<double> bValues, bool linked);
    void pushCopyBToA (std::vector<double> aValues, bool linked);
    void pushRename (const juce::String& oldName);

    /** Removes the newest step; the cursor moves to the new end. */
    void dropNewest();

    /** Joins a parameter to the step before the cursor (a kind-1 step for another
        parameter becomes kind 8) and stamps it with the current time. */
    void mergeParameter (int index, float normalisedValue);
    /** Stamps the step before the cursor with the current time. */
    void refreshTime();

    juce::uint32 now() const;

    //==== walking ==============================================================
    bool isEmpty() const noexcept       { return begin == end; }
    bool canUndo() const noexcept       { return cursor != begin; }
    bool canRedo() const noexcept       { return cursor != end; }
    int size() const noexcept;

    /** The steps undo and redo would apply; an empty step (kind 0) when there is none. */
    UndoItem& stepBeforeCursor();
    UndoItem& stepAtCursor();

    /** Moves the cursor back over the step before it and stores replacement there. */
    void stepBack (UndoItem replacement);
    /** Stores replacement at the cursor and moves the cursor forward over it. */
    void stepForward (UndoItem replacement);

    /** Rebuilds the ring after the user preset in slot was deleted; returns the slot
        to select instead (0 when the history names none). */
    int forgetPreset (int slot);

    //==== texts ================================================================
    /** The name of a preset slot, for the descriptions of preset selections. */
    using PresetNames = std::function<juce::String (int slot)>;

    /** The tooltip texts of the undo and redo buttons. */
    juce::String describe (const UndoItem&, const ParamList&, const PresetNames&) const;
    juce::String getUndoText (const ParamList&, const PresetNames&) const;
    juce::String getRedoText (const ParamList&, const PresetNames&) const;

    //==== state ================================================================
    /** Appends an "undo" element with one "ui" element per step, oldest first. */
    void saveToXml (juce::XmlElement& stateElement) const;
    /** Adds the steps of the first "undo" child after the cursor. Hostile input is
        checked: unknown kinds become empty steps, indices and counts are validated,
        missing value vectors are filled and non-finite numbers are dropped. */
    void loadFromXml (const juce::XmlElement& stateElement);

    /** Empties the ring. */
    void clear();

    int getParameterCount() const noexcept   { return parameterCount; }

private:
    int wrap (int index) const noexcept      { return (index % capacity + capacity) % capacity; }
    UndoItem& at (int index)                 { return items[(size_t) wrap (index)]; }
    const UndoItem& at (int index) const     { return items[(size_t) wrap (index)]; }

    /** A new step of this kind stamped with the current time. */
    UndoItem stamped (int kind) const;
    /** Makes a step safe to apply: an unknown kind or a bad parameter index gives an
        empty step, value vectors get one finite value per parameter. */
    void sanitise (UndoItem&) const;
    /** One step from a saved "ui" element; numbers that are missing or not finite read as 0. */
    UndoItem readStep (const juce::XmlElement& ui) const;
    /** The empty step handed out when there is no step to undo or redo. */
    UndoItem& noStep();

    std::vector<UndoItem> items;
    UndoItem emptyStep;
    int parameterCount = 0;
    int begin = 0, cursor = 0, end = 0;
    Clock clock;
};

} // namespace quelmont::params
