// The preset selector's right-click menu: its items for each combination of the
// editor's flags, and when a right click opens it.

#include "../common/MessagePump.h"

#include "overlays/PresetComboBox.h"

#include <gtest/gtest.h>

namespace q = quelmont;
using quelmont::testing::pumpMessagesUntil;
using quelmont::testing::pumpPendingMessages;

namespace
{
    // One menu entry reduced to what the tests compare: id, text and whether it can be chosen.
    struct Item
    {
        int id;
        juce::String text;
        bool enabled;

        // Needed so EXPECT_EQ can compare whole item lists.
        bool operator== (const Item& o) const    { return id == o.id && text == o.text && enabled == o.enabled; }
    };

    // Lets gtest print a mismatching item readably; disabled ones are marked.
    std::ostream& operator<< (std::ostream& os, const Item& i)
    {
        return os << i.id << " \"" << i.text << "\"" << (i.enabled ? "" : " (disabled)");
    }

    /** The menu as a list; a separator is id 0 without text. */
    std::vector<Item> itemsOf (const juce::PopupMenu& menu)
    {
        std::vector<Item> items;

        for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
        {
            const auto& item = it.getItem();
            // Separators all become the same item, so a comparison ignores whatever id or text
            // they carry.
            items.push_back (item.isSeparator ? Item { 0, {}, true } : Item { item.itemID, item.text, item.isEnabled });
        }

        return items;
    }

    // Builds a one-click press at (5, 5) with the given buttons, so mouseDown runs without real
    // input.
    juce::MouseEvent pressOn (juce::Component& c, juce::ModifierKeys mods)
    {
        const juce::Point<float> at (5.0f, 5.0f);
        return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), at, mods, 0.0f, 0.0f, 0.0f, 0.0f,
                                 0.0f, &c, &c, juce::Time::getCurrentTime(), at, juce::Time::getCurrentTime(), 1, false);
    }

    class PresetSelector : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            parent.setBounds (100, 100, 400, 60);
            // On the desktop, so the box is showing when a right click opens its menu.
            parent.addToDesktop (0);
            parent.setVisible (true);
            box.setBounds (10, 10, 214, 22);
            parent.addAndMakeVisible (box);
            // results is static, so this captureless lambda can record each menu result with its
            // target.
            box.menuCallback = [] (int result, juce::Component* target) { results.push_back ({ result, target }); };
            // Cleared per test, because the static list outlives each fixture.
            results.clear();
        }

        void TearDown() override
        {
            // Closes any menu a test left open and lets the dismissal run, so no menu stays modal
            // into the next test.
            juce::PopupMenu::dismissAllActiveMenus();
            pumpPendingMessages();
        }

        // An open popup menu is modal, so any modal component counts as an open menu.
        static bool menuIsOpen()    { return juce::ModalComponentManager::getInstance()->getNumModalComponents() > 0; }

        static inline std::vector<std::pair<int, juce::Component*>> results;

        juce::Component parent;
        q::PresetComboBox box;
    };
}

//==============================================================================
TEST_F (PresetSelector, MenuOffersWhatTheFlagsAllow)
{
    // Each of five bits sets one flag, so 32 runs cover every combination; flags 9 sets reset and
    // user presets only.
    for (int flags = 0; flags < 32; ++flags)
    {
        box.resetEnabled = (flags & 1) != 0;
        box.overwriteEnabled = (flags & 2) != 0;
        box.deleteEnabled = (flags & 4) != 0;
        box.userPresetsAvailable = (flags & 8) != 0;
        box.revertEnabled = (flags & 16) != 0;

        // Reset is always listed, enabled by its flag; without user presets it is the whole menu.
        std::vector<Item> expected { { 1, "Reset to Original State", box.resetEnabled } };

        if (box.userPresetsAvailable)
        {
            const std::vector<Item> rest {
                { 0, {}, true },
                { 2, "Save As New Global User Preset...", true },
                { 3, "Overwrite/Rename Selected User Preset...", box.overwriteEnabled },
                { 4, "Delete Selected User Preset", box.deleteEnabled },
                { 0, {}, true },
                { 8, "Save As Default State", true },
                { 9, "Revert Default State To Factory Setting", box.revertEnabled },
                { 0, {}, true },
                { 5, "Copy State (Ctrl+C)", true },
                { 6, "Paste State (Ctrl+V)", true },
                { 7, "Share State...", true },
            };
            expected.insert (expected.end(), rest.begin(), rest.end());
        }

        // The flags value is printed on failure to name the combination that failed.
        EXPECT_EQ (itemsOf (box.createStateMenu()), expected) << "flags " << flags;
    }
}

TEST_F (PresetSelector, RightClickOpensTheMenuOnlyWhenTheBoxAndItsParentAreEnabled)
{
    struct Case { bool boxEnabled, parentEnabled, opens; };

    const Case cases[] = {
        { true, true, true },
        { false, true, false },
        { true, false, false },
    };

    // Lets an opened menu have its full item list.
    box.userPresetsAvailable = true;

    for (const auto& c : cases)
    {
        box.setEnabled (c.boxEnabled);
        parent.setEnabled (c.parentEnabled);
        box.mouseDown (pressOn (box, juce::ModifierKeys::rightButtonModifier));
        EXPECT_EQ (menuIsOpen(), c.opens) << "box " << c.boxEnabled << ", parent " << c.parentEnabled;

        // Dismissing and pumping closes the menu and runs its callback before the next case.
        juce::PopupMenu::dismissAllActiveMenus();
        pumpPendingMessages();
        EXPECT_FALSE (menuIsOpen());
    }

    // only the opened menu reported, when dismissed: id 0, with the box's parent
    ASSERT_EQ (results.size(), 1u);
    // Only the first case opens a menu, so one result: id 0 because it was dismissed without a
    // choice, targeting the box's parent.
    EXPECT_EQ (results[0].first, 0);
    EXPECT_EQ (results[0].second, &parent);
}
