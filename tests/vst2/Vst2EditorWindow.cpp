/*
 * Hosts the plug-in's editor in a plain X11 top-level window and drives it for UI tests. The
 * constructor sizes that window from effEditGetRect, maps it, and hands its id to effEditOpen.
 * idle sends effEditIdle and then handles the window's own events, counting key presses and
 * passing focus on to the editor's child window. Screen grabs through XServerProbe let a test wait
 * until the editor stops or starts changing, XTest fakes clicks, and tree walks find popups,
 * titled windows and the focused window's title. Connection holds the display, window, key count
 * and on-screen editor area; when the display is null, because opening failed or after close, the
 * methods that use it return early.
 */
#include "Vst2EditorWindow.h"

#include "../common/VstHostNumbers.h"
#include "../common/XServerProbe.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

#include <chrono>
#include <thread>

namespace quelmont::testing
{

namespace
{
    /** The plug-in makes and destroys its windows meanwhile: while this lives, a window
        gone between two calls is no error. */
    class WindowsMayGo
    {
    public:
        // The sync first makes errors from requests sent earlier reach the previous handler, not
        // the ignoring one.
        explicit WindowsMayGo (Display* d) : display (d)
        {
            XSync (display, False);
            previous = XSetErrorHandler ([] (Display*, XErrorEvent*) { return 0; });
        }

        ~WindowsMayGo()
        {
            // The sync makes errors from requests sent meanwhile arrive while they are still
            // ignored, before the previous handler comes back.
            XSync (display, False);
            XSetErrorHandler (previous);
        }

    private:
        Display* display;
        XErrorHandler previous;
    };

    // An invalid first image is never the same, so a failed grab never counts as unchanged.
    bool sameImage (const juce::Image& a, const juce::Image& b)
    {
        if (! a.isValid() || a.getBounds() != b.getBounds())
            return false;

        for (int y = 0; y < a.getHeight(); ++y)
            for (int x = 0; x < a.getWidth(); ++x)
                if (a.getPixelAt (x, y) != b.getPixelAt (x, y))
                    return false;

        return true;
    }
}

// Unlike WindowsMayGo, no display is synced, so errors still queued at either end go to whichever
// handler is installed when they arrive.
IgnoredXErrors::IgnoredXErrors()
    : previous (reinterpret_cast<void (*)()> (XSetErrorHandler ([] (Display*, XErrorEvent*) { return 0; })))
{
}

IgnoredXErrors::~IgnoredXErrors()
{
    XSetErrorHandler (reinterpret_cast<XErrorHandler> (previous));
}

//==============================================================================
struct Vst2EditorWindow::Connection
{
    Display* display = nullptr;
    Window window = 0;
    // Counts only key presses delivered to the host's window, the only one whose input is
    // selected.
    int keyPresses = 0;
    // The editor's position and size in root coordinates; clicks and grabs are offset from it.
    juce::Rectangle<int> editorArea;
};

Vst2EditorWindow::Vst2EditorWindow (const RawVst2Plugin& p, juce::Point<int> position)
    : connection (std::make_unique<Connection>()), plugin (p)
{
    auto* display = XOpenDisplay (nullptr);

    if (display == nullptr || plugin.getEffect() == nullptr)
        return;

    Vst2::ERect* rect = nullptr;
    plugin.dispatch (vstHost::effEditGetRect, 0, 0, &rect);

    if (rect == nullptr)
    {
        XCloseDisplay (display);
        return;
    }

    // The size comes from the editor's rectangle: right 600 and left 0 make the window 600 wide,
    // at the given position.
    const juce::Rectangle<int> area (position.x, position.y, rect->right - rect->left, rect->bottom - rect->top);
    const auto screen = DefaultScreen (display);
    // Border width 0, so the window's content area is exactly area.
    const auto window = XCreateSimpleWindow (display, RootWindow (display, screen), area.getX(), area.getY(),
                                             (unsigned int) area.getWidth(), (unsigned int) area.getHeight(), 0,
                                             BlackPixel (display, screen), BlackPixel (display, screen));
    XStoreName (display, window, "Host's plug-in window");
    XSelectInput (display, window, KeyPressMask | FocusChangeMask);
    XMapWindow (display, window);
    // Synced before effEditOpen, so the server has created and mapped the window before the
    // plug-in attaches its editor to it.
    XSync (display, False);

    connection->display = display;
    connection->window = window;
    connection->editorArea = area;

    // The X window id travels as the pointer argument; open is true only for a nonzero answer.
    open = plugin.dispatch (vstHost::effEditOpen, 0, 0, reinterpret_cast<void*> (window)) != 0;

    // The host's window takes the focus, which it hands on to the editor.
    XSetInputFocus (display, window, RevertToPointerRoot, CurrentTime);
    XSync (display, False);
}

std::unique_ptr<Vst2EditorWindow> Vst2EditorWindow::openPrepared (const RawVst2Plugin& plugin)
{
    if (plugin.getEffect() == nullptr)
        return {};

    // Switches the effect on before the editor opens.
    plugin.prepare (44100.0f, 512);
    auto window = std::make_unique<Vst2EditorWindow> (plugin, juce::Point<int> (0, 0));

    // Returns null also when the editor never settles within idleUntil's limit; the window is then
    // closed by its destructor.
    if (! window->isOpen() || ! window->idleUntilStill())
        return {};

    return window;
}

Vst2EditorWindow::~Vst2EditorWindow()
{
    close();
}

bool Vst2EditorWindow::isOpen() const noexcept
{
    return open;
}

void* Vst2EditorWindow::getNativeHandle() const noexcept
{
    return reinterpret_cast<void*> (connection->window);
}

void Vst2EditorWindow::hide()
{
    if (connection->display == nullptr)
        return;

    // Marked hidden, so idle stops sending effEditIdle while the window is unmapped.
    hidden = true;
    XUnmapWindow (connection->display, connection->window);
    XSync (connection->display, False);
}

void Vst2EditorWindow::show()
{
    if (connection->display == nullptr)
        return;

    hidden = false;
    XMapWindow (connection->display, connection->window);
    XSync (connection->display, False);
}

void Vst2EditorWindow::resize (int width, int height)
{
    if (connection->display == nullptr)
        return;

    // Only the size changes; the position used for clicks and grabs stays.
    connection->editorArea.setSize (width, height);
    XResizeWindow (connection->display, connection->window, (unsigned int) width, (unsigned int) height);
    XSync (connection->display, False);
}

void Vst2EditorWindow::close()
{
    // open is cleared and display nulled, so a close followed by the destructor sends effEditClose
    // and destroys the window only once.
    if (open)
        plugin.dispatch (vstHost::effEditClose);

    open = false;

    if (connection->display == nullptr)
        return;

    XDestroyWindow (connection->display, connection->window);
    XCloseDisplay (connection->display);
    connection->display = nullptr;
}

void Vst2EditorWindow::idle()
{
    if (open && ! hidden)
        plugin.dispatch (vstHost::effEditIdle);

    handleOwnEvents();
}

void Vst2EditorWindow::handleOwnEvents()
{
    auto* display = connection->display;

    if (display == nullptr)
        return;

    // Drains every event already pending, without blocking.
    while (XPending (display) > 0)
    {
        XEvent event;
        XNextEvent (display, &event);

        if (event.type == KeyPress)
            ++connection->keyPresses;

        if (event.type != FocusIn)
            continue;

        // Carla's way: every focus its window gets goes on to the first window inside,
        // the editor's, once that shows.
        Window root = 0, parent = 0, *children = nullptr;
        unsigned int count = 0;

        if (XQueryTree (display, connection->window, &root, &parent, &children, &count) == 0)
            continue;

        // XQueryTree lists children bottom-most first, and the first one is taken as the editor.
        const auto editor = count > 0 ? children[0] : Window (0);

        if (children != nullptr)
            XFree (children);

        XWindowAttributes attributes;

        // Before the editor's window is viewable, focus stays on the host's window.
        if (editor != 0 && XGetWindowAttributes (display, editor, &attributes) != 0
            && attributes.map_state == IsViewable)
            XSetInputFocus (display, editor, RevertToPointerRoot, CurrentTime);
    }

    // Flushed so the focus request reaches the server without waiting for a reply.
    XFlush (display);
}

bool Vst2EditorWindow::idleUntil (const std::function<bool()>& condition, int milliseconds)
{
    // With 1000 ms, that is roughly a hundred rounds of 10 ms plus the idle time.
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) milliseconds;

    // The condition is checked before the clock, so one already true returns true without any
    // idle.
    while (! condition())
    {
        if (juce::Time::getMillisecondCounter() > end)
            return false;

        idle();
        std::this_thread::sleep_for (std::chrono::milliseconds (10));
    }

    return true;
}

bool Vst2EditorWindow::idleUntilStill()
{
    // The editor's curtain lifts on its fourth frame, some 160 ms after it opened.
    for (int round = 0; round < 30; ++round)
    {
        // Thirty rounds of at least 10 ms each pass before the first grab.
        idle();
        std::this_thread::sleep_for (std::chrono::milliseconds (10));
    }

    const XServerProbe probe;
    auto last = probe.grabScreen (connection->editorArea);
    int unchanged = 0;

    return idleUntil ([&]
    {
        auto now = probe.grabScreen (connection->editorArea);
        // Any change resets the run, so the editor must look the same for ten grabs in a row, at
        // least about 100 ms.
        unchanged = sameImage (now, last) ? unchanged + 1 : 0;
        last = now;
        return unchanged >= 10;
    });
}

bool Vst2EditorWindow::idleUntilChanged (juce::Rectangle<int> inEditor)
{
    const XServerProbe probe;
    // inEditor is relative to the editor's top-left: an editor at (100, 50) and a rectangle at
    // (10, 10) give screen (110, 60).
    const auto area = inEditor + connection->editorArea.getPosition();
    const auto before = probe.grabScreen (area);

    // Every new grab is compared with the single one taken before idling starts; a grab that comes
    // back invalid also counts as changed.
    return idleUntil ([&] { return ! sameImage (probe.grabScreen (area), before); });
}

void Vst2EditorWindow::click (juce::Point<int> inEditor, int button, int clicks)
{
    // Repeats the click at the same point; zero clicks do nothing.
    for (int i = 0; i < clicks; ++i)
        clickOnScreen (connection->editorArea.getPosition() + inEditor, button);
}

void Vst2EditorWindow::clickOnScreen (juce::Point<int> at, int button)
{
    auto* display = connection->display;

    if (display == nullptr)
        return;

    // Screen -1 moves the pointer on the screen it is on; the press and release follow at once.
    XTestFakeMotionEvent (display, -1, at.x, at.y, CurrentTime);
    XTestFakeButtonEvent (display, (unsigned int) button, True, CurrentTime);
    XTestFakeButtonEvent (display, (unsigned int) button, False, CurrentTime);
    // Synced so the server has handled the fake events before this returns.
    XSync (display, False);
}

juce::Rectangle<int> Vst2EditorWindow::findPopup()
{
    auto* display = connection->display;

    if (display == nullptr)
        return {};

    Window root = 0, parent = 0, *children = nullptr;
    unsigned int count = 0;

    if (XQueryTree (display, DefaultRootWindow (display), &root, &parent, &children, &count) == 0)
        return {};

    // Starts with zero area, so any viewable override-redirect top-level window with a positive
    // area wins; a tie keeps the earlier one.
    juce::Rectangle<int> largest;

    for (unsigned int i = 0; i < count; ++i)
    {
        XWindowAttributes attributes;

        if (XGetWindowAttributes (display, children[i], &attributes) != 0 && attributes.override_redirect
            && attributes.map_state == IsViewable && attributes.width * attributes.height > largest.getWidth() * largest.getHeight())
            largest = { attributes.x, attributes.y, attributes.width, attributes.height };
    }

    if (children != nullptr)
        XFree (children);

    return largest;
}

juce::String Vst2EditorWindow::titleOfFocusedWindow()
{
    auto* display = connection->display;

    if (display == nullptr)
        return {};

    // The focused window or its ancestors may be destroyed during the walk.
    const WindowsMayGo windowsMayGo (display);
    Window window = 0;
    int revert = 0;
    XGetInputFocus (display, &window, &revert);
    const auto rootWindow = DefaultRootWindow (display);
    juce::String title;

    // Climbs from the focused window until a named one is found; None, PointerRoot or the root
    // window end the walk with an empty title.
    while (title.isEmpty() && window != 0 && window != PointerRoot && window != rootWindow)
    {
        // JUCE names its windows in UTF-8, which XFetchName does not read.
        XTextProperty name {};

        if (XGetWMName (display, window, &name) != 0 && name.value != nullptr)
        {
            title = juce::String::fromUTF8 (reinterpret_cast<const char*> (name.value), (int) name.nitems);
            XFree (name.value);
        }

        Window root = 0, parent = 0, *children = nullptr;
        unsigned int count = 0;

        if (XQueryTree (display, window, &root, &parent, &children, &count) == 0)
            break;

        if (children != nullptr)
            XFree (children);

        window = parent;
    }

    return title;
}

bool Vst2EditorWindow::showsWindowTitled (const juce::String& title)
{
    return ! findWindowTitled (title).isEmpty();
}

juce::Rectangle<int> Vst2EditorWindow::findWindowTitled (const juce::String& title)
{
    auto* display = connection->display;

    if (display == nullptr)
        return {};

    const WindowsMayGo windowsMayGo (display);
    Window root = 0, parent = 0, *children = nullptr;
    unsigned int count = 0;

    if (XQueryTree (display, DefaultRootWindow (display), &root, &parent, &children, &count) == 0)
        return {};

    juce::Rectangle<int> found;

    // Only direct children of the root are searched, and the first viewable one whose name matches
    // exactly is returned.
    for (unsigned int i = 0; i < count && found.isEmpty(); ++i)
    {
        XWindowAttributes attributes;
        XTextProperty name {};

        if (XGetWindowAttributes (display, children[i], &attributes) != 0 && attributes.map_state == IsViewable
            && XGetWMName (display, children[i], &name) != 0 && name.value != nullptr)
        {
            if (juce::String::fromUTF8 (reinterpret_cast<const char*> (name.value), (int) name.nitems) == title)
                found = { attributes.x, attributes.y, attributes.width, attributes.height };

            XFree (name.value);
        }
    }

    if (children != nullptr)
        XFree (children);

    return found;
}

bool Vst2EditorWindow::hasFocus()
{
    auto* display = connection->display;

    if (display == nullptr)
        return false;

    Window window = 0;
    int revert = 0;
    XGetInputFocus (display, &window, &revert);
    // True only for the host's own window, not the editor inside it, so this turns false once
    // handleOwnEvents passes focus on.
    return window == connection->window;
}

void Vst2EditorWindow::takeFocus()
{
    if (connection->display == nullptr)
        return;

    // The next FocusIn, handled in idle, passes this focus on to the editor.
    XSetInputFocus (connection->display, connection->window, RevertToPointerRoot, CurrentTime);
    XSync (connection->display, False);
}

int Vst2EditorWindow::countKeyPresses()
{
    // Drains pending events first, so presses already delivered are counted.
    handleOwnEvents();
    return connection->keyPresses;
}

} // namespace quelmont::testing
