// The VST3 editor in the small SDK host's window on an X server as bare as xvfb-run
// leaves it: no window manager, so none of the atoms a window manager makes. The
// editor opens, resizes to the user's scale, goes from its window and comes back, and
// closes, and no error of the plug-in's requests reaches the host's X error handler,
// which in GTK hosts (Ardour) and Xlib's own would end the host at the first.

#include "SdkFreshHome.h"
#include "SdkHost.h"

#include "../common/HostsXErrorHandler.h"

#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

#include <chrono>
#include <thread>

namespace quelmont::host::sdk
{
namespace
{
    /** The user's mouse and eyes on the screen, through a connection of their own. */
    class User
    {
    public:
        User() : display (::XOpenDisplay (nullptr)) {}
        ~User()     { if (display != nullptr) ::XCloseDisplay (display); }

        void click (int x, int y, unsigned int button)
        {
            ::XTestFakeMotionEvent (display, -1, x, y, CurrentTime);
            ::XTestFakeButtonEvent (display, button, True, CurrentTime);
            ::XTestFakeButtonEvent (display, button, False, CurrentTime);
            ::XSync (display, False);
        }

        /** Where the largest window that places itself (a menu) shows; width 0 when none. */
        XRectangle findMenu()
        {
            XRectangle largest {};
            Window root = 0, parent = 0, *children = nullptr;
            unsigned int count = 0;

            if (::XQueryTree (display, DefaultRootWindow (display), &root, &parent, &children, &count) == 0)
                return largest;

            for (unsigned int i = 0; i < count; ++i)
            {
                XWindowAttributes a;

                if (::XGetWindowAttributes (display, children[i], &a) != 0 && a.override_redirect
                    && a.map_state == IsViewable && a.width * a.height > largest.width * largest.height)
                    largest = { (short) a.x, (short) a.y, (unsigned short) a.width, (unsigned short) a.height };
            }

            if (children != nullptr)
                ::XFree (children);

            return largest;
        }

        Display* const display;
    };

    class EditorOnABareServer : public FreshHome
    {
    protected:
        /** The host's UI loop for that long, as the user looks at the editor. */
        static void runFor (SdkHost& host, int milliseconds)
        {
            const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds (milliseconds);
            host.runUntil ([end] { return std::chrono::steady_clock::now() > end; }, milliseconds + 1000);
        }

        // Set before the plug-in makes its first X connection.
        const testing::HostsXErrorHandler handler;
    };

    // At 100 %, the host's window at the screen's corner: a point of the editor's
    // background, whose right click opens the context menu, and in that menu "125%",
    // its second row under the title "User Interface Scale".
    constexpr int backgroundX = 600, backgroundY = 160, scale125X = 40, scale125Y = 64;
}

TEST_F (EditorOnABareServer, OpensResizesGoesAndComesBackAndClosesWithNoErrorReachingTheHost)
{
    SdkModule module (QUELMONT_VST3_BUNDLE_PATH);
    ASSERT_EQ (module.error(), "");
    SdkHost host (module);
    ASSERT_EQ (host.error(), "");
    User user;
    ASSERT_NE (user.display, nullptr);

    ASSERT_TRUE (host.openEditor());
    runFor (host, 500);
    ASSERT_EQ (handler.getErrors(), 0) << "opened: " << handler.describeFirst();

    user.click (backgroundX, backgroundY, 3);
    XRectangle menu {};
    ASSERT_TRUE (host.runUntil ([&] { menu = user.findMenu(); return menu.width > 0; }));
    runFor (host, 300);     // a menu takes no click in its first quarter of a second
    user.click (menu.x + scale125X, menu.y + scale125Y, 1);
    ASSERT_TRUE (host.runUntil ([&] { return host.editorSize().getWidth() == 918 && host.editorSize().getHeight() == 385; }))
        << host.editorSize().getWidth() << " x " << host.editorSize().getHeight();
    runFor (host, 500);
    ASSERT_EQ (handler.getErrors(), 0) << "resized: " << handler.describeFirst();

    host.hideEditor();
    runFor (host, 500);
    ASSERT_TRUE (host.openEditor());
    runFor (host, 500);
    ASSERT_EQ (handler.getErrors(), 0) << "gone from its window and back: " << handler.describeFirst();

    host.closeEditor();
    // The plug-in's own message thread takes over from the host's run loop.
    std::this_thread::sleep_for (std::chrono::milliseconds (500));
    EXPECT_EQ (handler.getErrors(), 0) << "closed: " << handler.describeFirst();
}

} // namespace quelmont::host::sdk
