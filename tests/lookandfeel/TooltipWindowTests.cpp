// Tooltip windows placed by each look that draws tooltips: beside the mouse, and
// never outside the screen or the parent they are shown in.

#include "lookandfeel/LookAndFeelContextMenu.h"
#include "lookandfeel/LookAndFeelOverlay.h"
#include "lookandfeel/LookAndFeelToolbar.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace
{
    // A named factory for one look, so each parameterised test builds a fresh look of its own.
    struct LookCase
    {
        const char* name;
        std::function<std::unique_ptr<juce::ScalableLookAndFeel>()> make;
    };

    // gtest prints a case through this operator, which shows only its name.
    std::ostream& operator<< (std::ostream& out, const LookCase& c)     { return out << c.name; }

    class TooltipPlacement : public ::testing::TestWithParam<LookCase>
    {
    protected:
        // Built from the current parameter before each test body runs.
        const std::unique_ptr<juce::ScalableLookAndFeel> look = GetParam().make();
        const juce::String tip { "Opens the settings: scale, frame rate, knob behaviour and update checks" };
    };
}

TEST_P (TooltipPlacement, OnTheScreenNearTheMouseEvenInTheCorner)
{
    // The tip must stay within the primary display's user area, which leaves out reserved areas
    // such as taskbars.
    const auto screen = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay()->userArea;

    for (const auto s : { 1.0f, 1.25f, 1.5f })
    {
        look->scale = s;
        // The long delay keeps the tip from hiding on its own while placements are checked. With
        // no parent, the window is placed in screen coordinates.
        juce::TooltipWindow window (nullptr, 100000);
        window.setLookAndFeel (look.get());

        for (const auto position : { screen.getCentre(), screen.getBottomRight() - juce::Point<int> (2, 2),
                                     screen.getTopLeft(), juce::Point<int> (screen.getRight() - 3, screen.getY() + 3) })
        {
            window.displayTip (position, tip);
            const auto bounds = window.getScreenBounds();
            EXPECT_TRUE (screen.contains (bounds)) << GetParam().name << " at " << position.toString() << ": " << bounds.toString();
            EXPECT_FALSE (bounds.isEmpty());
            // beside the mouse: within one tip's size of it, never at the screen's origin by default
            EXPECT_LE (std::abs (bounds.getCentreX() - position.x), bounds.getWidth()) << GetParam().name;
            EXPECT_LE (std::abs (bounds.getCentreY() - position.y), bounds.getHeight()) << GetParam().name;
        }

        window.hideTip();
        window.setLookAndFeel (nullptr);
    }
}

TEST_P (TooltipPlacement, InsideItsParentComponent)
{
    juce::Component parent;
    parent.setBounds (0, 0, 500, 200);
    // With a parent, positions and bounds are in the parent's 500 x 200 local coordinates, and the
    // tip must fit inside it.
    juce::TooltipWindow window (&parent, 100000);
    window.setLookAndFeel (look.get());

    for (const auto position : { juce::Point<int> (20, 20), juce::Point<int> (495, 195), juce::Point<int> (250, 190) })
    {
        window.displayTip (position, tip);
        EXPECT_TRUE (parent.getLocalBounds().contains (window.getBounds())) << GetParam().name << " " << window.getBounds().toString();
    }

    window.hideTip();
    window.setLookAndFeel (nullptr);
}

// Each look is created through its own factory, and each test name comes from the case's name.
INSTANTIATE_TEST_SUITE_P (Looks, TooltipPlacement, ::testing::Values (
    LookCase { "overlay", [] { return std::make_unique<quelmont::LookAndFeelOverlay>(); } },
    LookCase { "context_menu", [] { return std::make_unique<quelmont::LookAndFeelContextMenu>(); } },
    LookCase { "toolbar", [] { return std::make_unique<quelmont::LookAndFeelToolbar>(); } }),
    [] (const auto& param) { return std::string (param.param.name); });
