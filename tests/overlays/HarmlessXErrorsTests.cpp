// The errors of JUCE's requests that say nothing wrong with the plug-in stay away from
// the host's X error handler, and only those: JUCE names atom None for the window
// manager's properties on a server without one, and a BadAtom for None on JUCE's
// connection is dropped; a BadAtom for another atom, or on another connection, still
// reaches the host.

// JUCE's X11 declarations (its display connection) are only visible with this set
// before its module header is first included.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1

#include "../common/HostsXErrorHandler.h"

#include "overlays/HarmlessXErrors.h"

// Before JUCE's X headers, whose macros (None) gtest's own names would meet.
#include <gtest/gtest.h>

#include <juce_gui_basics/juce_gui_basics.h>

#include <X11/Xatom.h>

namespace
{
    using quelmont::testing::HostsXErrorHandler;

    struct PropertyChange
    {
        const char* name;
        bool onJucesConnection;
        Atom property;
        bool reachesTheHost;
    };

    void PrintTo (const PropertyChange& c, std::ostream* os)     { *os << c.name; }

    // An atom no client has made: far above any the server hands out.
    constexpr Atom unmadeAtom = 0x1fffff00;

    class HarmlessXErrorsOnAWindow : public ::testing::TestWithParam<PropertyChange>
    {
    protected:
        void SetUp() override
        {
            quelmont::HarmlessXErrors::dropOnJucesConnection();
            window.setBounds (0, 0, 40, 30);
            window.addToDesktop (0);
            window.setVisible (true);
        }

        juce::Component window;
    };
}

TEST_P (HarmlessXErrorsOnAWindow, ABadAtomReachesTheHostUnlessItNamesNoneOnJucesConnection)
{
    const auto& change = GetParam();
    auto* display = change.onJucesConnection ? juce::XWindowSystem::getInstance()->getDisplay() : XOpenDisplay (nullptr);
    ASSERT_NE (display, nullptr);

    const HostsXErrorHandler handler;

    {
        const juce::XWindowSystemUtilities::ScopedXLock lock;
        const unsigned char value[] { 'x' };
        XChangeProperty (display, (::Window) window.getWindowHandle(), change.property, XA_STRING, 8,
                         PropModeReplace, value, 1);
        XSync (display, False);
    }

    if (change.reachesTheHost)
        EXPECT_EQ (handler.describeFirst(), "X request 18.0, error 5, resource " + std::to_string (change.property));
    else
        EXPECT_EQ (handler.getErrors(), 0) << handler.describeFirst();

    if (! change.onJucesConnection)
        XCloseDisplay (display);
}

INSTANTIATE_TEST_SUITE_P (Changes, HarmlessXErrorsOnAWindow, ::testing::Values (
    PropertyChange { "AtomNoneOnJucesConnection",      true,  None,       false },
    PropertyChange { "UnmadeAtomOnJucesConnection",    true,  unmadeAtom, true },
    PropertyChange { "AtomNoneOnAnotherConnection",    false, None,       true },
    PropertyChange { "UnmadeAtomOnAnotherConnection",  false, unmadeAtom, true }),
    [] (const auto& test) { return std::string (test.param.name); });
