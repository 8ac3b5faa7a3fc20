#pragma once

#include <juce_graphics/juce_graphics.h>

#include <functional>
#include <ostream>
#include <vector>

namespace quelmont::testing
{

//==============================================================================
/** One thing a user does with the mouse in the product's editor, at 100 %: a point
    of the editor, or of the open menu or dialog window for a click in it. */
struct MouseStep
{
    enum class Kind
    {
        click,              // a left click on a control that opens nothing
        openMenu,           // a click with the button, which opens a menu
        chooseInMenu,       // a left click on an item of the open menu
        clickBesideMenu,    // a left click on the editor's background beside the open menu
        clickInDialog       // a left click on a button of the dialog window that opened
    };

    Kind kind;
    juce::Point<int> at;
    int button = 1;         // 1 left, 3 right
};

/** What a user did in the editor before typing into a knob's value box. */
struct EditorActions
{
    const char* name;
    std::vector<MouseStep> steps;
};

inline void PrintTo (const EditorActions& actions, std::ostream* os)    { *os << actions.name; }

/** A name dialog opened and cancelled, "A > B" then "A B", the quality popup, the
    background's context menu and the preset box's state menu each opened and
    dismissed. */
const std::vector<EditorActions>& actionsBeforeTyping();

/** The threshold's value box ("0.0 dB") in the editor at 100 %, toolbar included, and
    its first digit: a click there opens the box with its whole text selected, a
    double-click with the digit selected. */
const juce::Rectangle<int> thresholdBox (155, 133, 52, 16);
const juce::Point<int> thresholdDigit (165, 141);

//==============================================================================
/** The product's editor on the screen as a test works it: where it is, a click
    through the X server, and the host's loop run while the test waits. */
class EditorOnScreen
{
public:
    virtual ~EditorOnScreen() = default;

    virtual juce::Point<int> getEditorPosition() = 0;
    virtual void clickOnScreen (juce::Point<int>, int button) = 0;

    /** Runs the host's loop until the condition holds, at most five seconds; whether it
        came to hold. */
    virtual bool runUntil (const std::function<bool()>& condition) = 0;

    /** Does the step as a user does, then waits until what it opened shows, or what it
        closed has gone; whether it did. A user's hand comes back no sooner than a
        quarter of a second after a click or after a window showed (a menu takes no
        click before). */
    bool perform (const MouseStep&);
};

} // namespace quelmont::testing
