/*
 * Tests the editor's UI scale. Of the requests tried here, 1.0, 1.25 and 1.5 take effect and every
 * other one gives 1.0. The chosen scale is stored in the settings file. A stored value is read
 * back when an editor is built, with a comma accepted and out-of-step values clamped. Another open
 * editor follows a scale change on its next frame. The file also checks the right-click menu's
 * items and ticks, that only a right click opens that menu, and that the overlay look stays the
 * default until the last editor closes. Stored values are read back through the fixture's setting
 * helper.
 */
#include "EditorTestSupport.h"

#include "params/SettingsFile.h"

#include <cmath>

using namespace quelmont::testing;
namespace qp = quelmont::params;

namespace
{
    // One row per requested scale. It gives the scale the editor takes, the toolbar height, the
    // resulting size and the stored text. For example, 1.25 gives toolbar 28 × 1.25 = 35, width
    // 400 × 1.25 = 500 and height 300 × 1.25 + 35 = 410.
    struct ScaleCase { float requested, scale; int toolbar, width, height; const char* stored; };

    class UiScale : public EditorFixture,
                    public ::testing::WithParamInterface<ScaleCase> {};

    // The text written to the settings file before the editor exists, and the scale the editor
    // should read from it.
    struct StoredCase { const char* text; float scale; };

    // Lets gtest name a failing case by its parameters instead of dumping raw bytes.
    void PrintTo (const ScaleCase& c, std::ostream* os)     { *os << "scale " << c.requested; }
    void PrintTo (const StoredCase& c, std::ostream* os)    { *os << "stored \"" << c.text << "\""; }

    class StoredScale : public EditorFixture,
                        public ::testing::WithParamInterface<StoredCase> {};
}

//==============================================================================
// Sizes: base 400 x 300 times the scale, plus the toolbar height.
TEST_P (UiScale, OnlyTheThreeStepsTakeEffect)
{
    const auto c = GetParam();
    auto& ed = openEditor();
    // 1.3 lies between steps but gives 1.0, not the nearest step.
    ed.setUiScale (c.requested);

    EXPECT_FLOAT_EQ (ed.getUiScale(), c.scale);
    EXPECT_EQ (ed.getToolbarHeight(), c.toolbar);
    EXPECT_EQ (ed.getWidth(), c.width);
    EXPECT_EQ (ed.getHeight(), c.height);
    // The stored text always has two decimals here, "1.00" for 1.0.
    EXPECT_EQ (setting ("ui_scale", "scale"), c.stored);
    // The knob added by TestEditor must be drawn at the same scale.
    EXPECT_FLOAT_EQ (ed.knob.getScale(), c.scale);
}

INSTANTIATE_TEST_SUITE_P (Steps, UiScale,
    ::testing::Values (ScaleCase { 1.0f,  1.0f,  28, 400, 328, "1.00" },
                       ScaleCase { 1.25f, 1.25f, 35, 500, 410, "1.25" },
                       ScaleCase { 1.5f,  1.5f,  42, 600, 492, "1.50" },
                       ScaleCase { 1.3f,  1.0f,  28, 400, 328, "1.00" },
                       ScaleCase { 2.0f,  1.0f,  28, 400, 328, "1.00" },
                       ScaleCase { std::nanf (""), 1.0f, 28, 400, 328, "1.00" }),
    [] (const auto& c)
    {
        // Only NaN fails r == r. Checking it first keeps roundToInt away from NaN; 1.25 becomes
        // "asked125".
        const auto r = c.param.requested;
        return r == r ? "asked" + std::to_string (juce::roundToInt (r * 100.0f)) : std::string ("askedNaN");
    });

//==============================================================================
TEST_P (StoredScale, IsReadWithCommaAndClampedAtConstruction)
{
    // Written before openEditor, so the editor reads it during construction.
    state().writeSetting ("ui_scale", "scale", GetParam().text);
    EXPECT_FLOAT_EQ (openEditor().getUiScale(), GetParam().scale);
}

// "1,25" is read as 1.25, "1.75" is clamped down to 1.5, and "0.5" and "big" both give 1.0.
INSTANTIATE_TEST_SUITE_P (Texts, StoredScale,
    ::testing::Values (StoredCase { "1,25", 1.25f }, StoredCase { "1.75", 1.5f },
                       StoredCase { "0.5", 1.0f }, StoredCase { "big", 1.0f }),
    [] (const auto& c)
    {
        // Keeps only lowercase letters and digits, so "1,25" becomes "125". The index is appended
        // so the names stay unique.
        return "text_" + juce::String (c.param.text).retainCharacters ("0123456789abcdefghijklmnopqrstuvwxyz").toStdString()
                 + "_" + std::to_string (c.index);
    });

TEST_F (EditorFixture, FirstOpeningWritesTheMissingSettings)
{
    openEditor();
    // On first opening the missing keys are filled in. The scale is written as "1.0" here, unlike
    // the two decimals setUiScale writes.
    EXPECT_EQ (setting ("current_version", "version"), "1.6.4");
    EXPECT_EQ (setting ("last_update_check", "version"), "1.6.4");
    EXPECT_EQ (setting ("ui_scale", "scale"), "1.0");
    EXPECT_EQ (setting ("refreshRate", "fps"), "25");
}

TEST_F (EditorFixture, ChoosingTheSameScaleAgainWritesNothing)
{
    auto& ed = openEditor();
    const juce::File file (state().getFullPath());

    // Menu id 21 is the 125% entry, as the context-menu test lists.
    ed.showPresetOverlay (21);
    EXPECT_EQ (setting ("ui_scale", "scale"), "1.25");
    // The file's stamp after the first choice; an unchanged stamp after the second choice means
    // the file was not rewritten.
    const auto written = qp::FileStamp::of (file);

    ed.showPresetOverlay (21);
    EXPECT_TRUE (qp::FileStamp::of (file) == written);
}

TEST_F (EditorFixture, EveryOpenEditorFollowsAScaleChosenInAnother)
{
    auto& first = openEditor();
    auto otherProcessor = std::make_unique<quelmont::CorvanelTemplateAudioProcessor>();
    // A second editor on its own processor shares the frame counter and the version server. Both
    // tick once so each starts from the stored scale.
    TestEditor second (*otherProcessor, frames, versionQuery());
    first.timerTick();
    second.timerTick();

    // Id 22 is 150%. The first editor picks the change up on its next frame: 400 × 1.5 = 600 wide.
    second.showPresetOverlay (22);
    first.timerTick();

    EXPECT_FLOAT_EQ (first.getUiScale(), 1.5f);
    EXPECT_EQ (first.getWidth(), 600);
}

//==============================================================================
TEST_F (EditorFixture, ContextMenuOffersTheScalesTheInstanceAndTheStateCommands)
{
    // The instance name appears as the "Instance: Bus Glue" item with id 99.
    processor->setInstanceName ("Bus Glue", false);
    auto& ed = openEditor();
    ed.setUiScale (1.25f);

    struct Item { int id; juce::String text; bool ticked; };
    std::vector<Item> items;
    juce::StringArray headers;

    // Item order and ids below are checked exactly, so a new entry changes this list.
    const auto menu = ed.createContextMenu ({});

    // Section headers are collected apart from the items, and separators are skipped.
    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
    {
        const auto& item = it.getItem();

        if (item.isSectionHeader)
            headers.add (item.text);
        else if (! item.isSeparator)
            items.push_back ({ item.itemID, item.text, item.isTicked });
    }

    const std::vector<Item> expected {
        { 20, "100%", false }, { 21, "125%", true }, { 22, "150%", false },
        { 99, "Instance: Bus Glue", false },
        { 5, "Copy State (Ctrl+C)", false }, { 6, "Paste State (Ctrl+V)", false }, { 7, "Share State...", false } };

    EXPECT_EQ (headers, juce::StringArray { "User Interface Scale" });
    ASSERT_EQ (items.size(), expected.size());

    for (size_t i = 0; i < items.size(); ++i)
    {
        EXPECT_EQ (items[i].id, expected[i].id);
        EXPECT_EQ (items[i].text, expected[i].text);
        EXPECT_EQ (items[i].ticked, expected[i].ticked) << items[i].text;
    }
}

TEST_F (EditorFixture, RightClickOpensTheMenuAndLeftClickDoesNothing)
{
    auto& ed = openEditor();
    // Sets the editor to its current scale before the clicks.
    ed.reapplyScale();
    SyntheticMouse mouse (ed);

    // Checked at once: without a window manager the test process is never in front,
    // and JUCE closes its menus at the next timer then.
    mouse.click ({ 200.0f, 250.0f }, leftButton);
    // dismissAllActiveMenus reports whether any menu was open, so false means the left click
    // opened none.
    EXPECT_FALSE (juce::PopupMenu::dismissAllActiveMenus());

    mouse.click ({ 200.0f, 250.0f }, rightButton);
    EXPECT_TRUE (juce::PopupMenu::dismissAllActiveMenus());
    // Lets the dismissed menu finish closing before teardown.
    runMessages (50);
}

//==============================================================================
TEST_F (EditorFixture, OverlayLookStaysTheDefaultUntilTheLastEditorCloses)
{
    auto& older = openEditor();
    auto otherProcessor = std::make_unique<quelmont::CorvanelTemplateAudioProcessor>();
    auto newer = std::make_unique<TestEditor> (*otherProcessor, frames, versionQuery());

    newer.reset();
    // With the newer editor gone, the older one's overlay look is still the default.
    EXPECT_EQ (&juce::LookAndFeel::getDefaultLookAndFeel(), &older.getOverlayLook());

    editor.reset();
    // Once the last editor closes, the default look is no longer an overlay look.
    EXPECT_EQ (dynamic_cast<quelmont::LookAndFeelOverlay*> (&juce::LookAndFeel::getDefaultLookAndFeel()), nullptr);
}
