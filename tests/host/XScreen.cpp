#include "XScreen.h"
#include "HostedPlugin.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <dlfcn.h>

#include <algorithm>

namespace quelmont::host
{
namespace
{
    /** A function of a library that stays loaded, as JUCE leaves Xlib; null when
        either is missing. */
    template <typename Function>
    Function* find (const char* library, const char* name)
    {
        auto* handle = ::dlopen (library, RTLD_NOW | RTLD_LOCAL);
        return handle != nullptr ? reinterpret_cast<Function*> (::dlsym (handle, name)) : nullptr;
    }

    constexpr const char* xlib = "libX11.so.6";

    /** A connection of its own to the server the tests run on. */
    class Connection
    {
    public:
        Connection()
        {
            if (openDisplay != nullptr && closeDisplay != nullptr)
                display = openDisplay (nullptr);
        }

        ~Connection()
        {
            if (display != nullptr)
                closeDisplay (display);
        }

        Connection (const Connection&) = delete;
        Connection& operator= (const Connection&) = delete;

        Display* display = nullptr;

    private:
        Display* (*const openDisplay) (const char*) = find<Display* (const char*)> (xlib, "XOpenDisplay");
        int (*const closeDisplay) (Display*) = find<int (Display*)> (xlib, "XCloseDisplay");
    };
}

std::vector<juce::uint32> grabScreen (juce::Rectangle<int> area)
{
    std::vector<juce::uint32> pixels;
    const Connection x;
    const auto getImage = find<XImage* (Display*, Drawable, int, int, unsigned int, unsigned int, unsigned long, int)>
                              (xlib, "XGetImage");

    if (x.display == nullptr || getImage == nullptr)
        return pixels;

    if (auto* image = getImage (x.display, DefaultRootWindow (x.display), area.getX(), area.getY(),
                                (unsigned int) area.getWidth(), (unsigned int) area.getHeight(), AllPlanes, ZPixmap))
    {
        for (int y = 0; y < area.getHeight(); ++y)
            for (int px = 0; px < area.getWidth(); ++px)
                pixels.push_back ((juce::uint32) image->f.get_pixel (image, px, y) & 0xffffffu);

        image->f.destroy_image (image);
    }

    return pixels;
}

int countMeterBlue (const std::vector<juce::uint32>& pixels)
{
    return (int) std::count_if (pixels.begin(), pixels.end(), [] (juce::uint32 p)
    {
        const auto c = juce::Colour (0xff000000 | p);
        return c.getBlue() > 200 && c.getRed() < 60 && c.getGreen() > 90 && c.getGreen() < 170;
    });
}

bool waitUntilStill (juce::Rectangle<int> screenArea)
{
    // The editor's curtain lifts on its fourth frame.
    for (int round = 0; round < 50; ++round)
        pumpMessages();

    auto last = grabScreen (screenArea);
    int unchanged = 0;

    return pumpUntil ([&]
    {
        auto now = grabScreen (screenArea);
        unchanged = now == last ? unchanged + 1 : 0;
        last = std::move (now);
        return unchanged >= 10;
    });
}

bool clickAt (juce::Point<int> screenPosition)
{
    constexpr const char* xtst = "libXtst.so.6";
    const auto move = find<int (Display*, int, int, int, unsigned long)> (xtst, "XTestFakeMotionEvent");
    const auto button = find<int (Display*, unsigned int, int, unsigned long)> (xtst, "XTestFakeButtonEvent");
    const auto sync = find<int (Display*, int)> (xlib, "XSync");
    const Connection x;

    if (x.display == nullptr || move == nullptr || button == nullptr || sync == nullptr)
        return false;

    move (x.display, -1, screenPosition.x, screenPosition.y, CurrentTime);
    button (x.display, Button1, True, CurrentTime);
    button (x.display, Button1, False, CurrentTime);
    sync (x.display, False);
    return true;
}

} // namespace quelmont::host
