#include "EditorMouseSteps.h"

#include "XServerProbe.h"

#include <algorithm>

namespace quelmont::testing
{

const std::vector<EditorActions>& actionsBeforeTyping()
{
    using Kind = MouseStep::Kind;

    // The preset name opens the state menu with the right button ("Save As New Global
    // User Preset..." is its second row, and the dialog it opens has its Cancel button
    // at 185, 144), the background the context menu; the gap between the controls'
    // panel and the meter's is background. "A > B" lies right of "A B".
    const juce::Point<int> presetName (200, 14), background (451, 200);

    static const std::vector<EditorActions> actions {
        { "NameDialogCancelled", { { Kind::openMenu, presetName, 3 },
                                   { Kind::chooseInMenu, { 100, 44 } },
                                   { Kind::clickInDialog, { 185, 144 } } } },
        { "CopyAToBThenAB", { { Kind::click, { 375, 14 } },
                              { Kind::click, { 339, 14 } } } },
        { "QualityPopupDismissed", { { Kind::openMenu, { 477, 14 }, 1 },
                                     { Kind::clickBesideMenu, background } } },
        { "ContextMenuDismissed", { { Kind::openMenu, { 600, 160 }, 3 },
                                    { Kind::clickBesideMenu, background } } },
        { "PresetStateMenuDismissed", { { Kind::openMenu, presetName, 3 },
                                        { Kind::clickBesideMenu, background } } }
    };

    return actions;
}

namespace
{
    /** The largest of the plug-in's windows on the screen that place themselves (a
        menu); empty when none shows. */
    juce::Rectangle<int> findMenu()
    {
        juce::Rectangle<int> largest;

        for (const auto& window : XServerProbe().findOwnWindows())
            if (window.mapped && window.unmanaged && window.bounds.getWidth() * window.bounds.getHeight()
                                                         > largest.getWidth() * largest.getHeight())
                largest = window.bounds;

        return largest;
    }

    /** The screen area of the plug-in's window on the screen that a window manager
        would place (a dialog window); empty when none shows. */
    juce::Rectangle<int> findDialog()
    {
        for (const auto& window : XServerProbe().findOwnWindows())
            if (window.mapped && ! window.unmanaged)
                return window.bounds;

        return {};
    }
}

bool EditorOnScreen::perform (const MouseStep& step)
{
    const auto waitForTheHand = [this]
    {
        const auto shown = juce::Time::getMillisecondCounter();
        return runUntil ([shown] { return juce::Time::getMillisecondCounter() > shown + 300; });
    };

    const auto inEditor = getEditorPosition() + step.at;

    switch (step.kind)
    {
        case MouseStep::Kind::click:
            clickOnScreen (inEditor, step.button);
            return waitForTheHand();

        case MouseStep::Kind::openMenu:
            clickOnScreen (inEditor, step.button);
            return runUntil ([] { return ! findMenu().isEmpty(); }) && waitForTheHand();

        case MouseStep::Kind::chooseInMenu:
            clickOnScreen (findMenu().getPosition() + step.at, 1);
            return runUntil ([] { return findMenu().isEmpty(); });

        case MouseStep::Kind::clickBesideMenu:
            clickOnScreen (inEditor, 1);
            return runUntil ([] { return findMenu().isEmpty(); });

        case MouseStep::Kind::clickInDialog:
            if (! runUntil ([] { return ! findDialog().isEmpty(); }) || ! waitForTheHand())
                return false;

            clickOnScreen (findDialog().getPosition() + step.at, 1);
            return runUntil ([] { return findDialog().isEmpty(); });
    }

    return false;
}

} // namespace quelmont::testing
