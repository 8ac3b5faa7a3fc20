// The VST2 editor in a host window made as Carla makes it, on an X server as bare as
// xvfb-run leaves it: no window manager, so none of the atoms a window manager makes.
// The editor opens, resizes, hides, shows and closes, and no error of the plug-in's
// requests reaches the host's X error handler, which in Carla (Xlib's own) and in GTK
// hosts would end the host at the first.

#include "Vst2EditorWindow.h"

#include "../common/FreshHome.h"
#include "../common/HostsXErrorHandler.h"
#include "../common/VstHostNumbers.h"
#include "../common/XServerProbe.h"

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <thread>

namespace quelmont::testing
{
namespace
{
    Vst2EditorWindow* shownIn = nullptr;

    // Like Carla, the host gives its window the size the editor asks for. The plug-in
    // asks on the host's thread, inside its idle call.
    Vst2::VstIntPtr hostCallback (Vst2::AEffect*, Vst2::VstInt32 opcode, Vst2::VstInt32 index, Vst2::VstIntPtr value,
                                  void* ptr, float)
    {
        switch (opcode)
        {
            case vstHost::audioMasterVersion:
                return RawVst2Plugin::hostVstVersion;

            case vstHost::audioMasterCanDo:
                return juce::String (static_cast<const char*> (ptr)) == "sizeWindow" ? 1 : 0;

            case vstHost::audioMasterSizeWindow:
                if (shownIn == nullptr)
                    return 0;

                shownIn->resize (index, (int) value);
                return 1;

            default:
                return 0;
        }
    }

    // At 100 %: a point of the editor's background, whose right click opens the context
    // menu; "125%" is that menu's second row, under its title "User Interface Scale".
    const juce::Point<int> background (600, 160), scale125Item (40, 64);

    class Vst2EditorOnABareServer : public FreshHome
    {
    protected:
        juce::Rectangle<int> editorRect() const
        {
            Vst2::ERect* rect = nullptr;
            plugin->dispatch (vstHost::effEditGetRect, 0, 0, &rect);
            return rect != nullptr ? juce::Rectangle<int> (rect->left, rect->top, rect->right - rect->left,
                                                           rect->bottom - rect->top)
                                   : juce::Rectangle<int>();
        }

        /** The host's idle calls for that long, as the user looks at the editor. */
        void idleFor (int milliseconds)
        {
            const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) milliseconds;
            host->idleUntil ([end] { return juce::Time::getMillisecondCounter() > end; }, milliseconds + 1000);
        }

        // Set before the plug-in makes its first X connection.
        const HostsXErrorHandler handler;
        std::optional<RawVst2Plugin> plugin;
        std::unique_ptr<Vst2EditorWindow> host;
    };
}

TEST_F (Vst2EditorOnABareServer, OpensResizesHidesAndClosesWithNoErrorReachingTheHost)
{
    plugin.emplace (hostCallback);
    host = Vst2EditorWindow::openPrepared (*plugin);
    ASSERT_NE (host, nullptr);
    shownIn = host.get();
    ASSERT_EQ (handler.getErrors(), 0) << "opened: " << handler.describeFirst();

    host->click (background, 3);
    juce::Rectangle<int> menu;
    ASSERT_TRUE (host->idleUntil ([this, &menu] { menu = host->findPopup(); return ! menu.isEmpty(); }));
    idleFor (300);      // a menu takes no click in its first quarter of a second
    host->clickOnScreen (menu.getPosition() + scale125Item, 1);
    ASSERT_TRUE (host->idleUntil ([this] { return editorRect().getWidth() == 918 && editorRect().getHeight() == 385; }))
        << editorRect().toString().toStdString();
    ASSERT_TRUE (host->idleUntilStill());
    savePictureIfAsked (XServerProbe().grabScreen ({ 0, 0, 918, 385 }), "vst2_editor_bare_server_125.png");
    ASSERT_EQ (handler.getErrors(), 0) << "resized: " << handler.describeFirst();

    host->hide();
    idleFor (500);
    host->show();
    ASSERT_TRUE (host->idleUntilStill());
    ASSERT_EQ (handler.getErrors(), 0) << "hidden and shown again: " << handler.describeFirst();

    host->close();
    shownIn = nullptr;
    host.reset();
    // The plug-in's own message thread takes over from the host's idle calls.
    std::this_thread::sleep_for (std::chrono::milliseconds (500));
    plugin.reset();
    EXPECT_EQ (handler.getErrors(), 0) << "closed: " << handler.describeFirst();
}

} // namespace quelmont::testing
