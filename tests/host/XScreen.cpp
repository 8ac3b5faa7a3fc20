/*
 * Test helpers that look at and act on the X screen: a grab of a screen area as a flat list of
 * pixels, a count of the editor meter's blue pixels in such a grab, a wait until an area stops
 * changing, and left or right clicks faked through XTest.
 */
#include "XScreen.h"
#include "HostedPlugin.h"

#include "../common/XServerProbe.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

#include <algorithm>
#include <memory>

namespace quelmont::host
{

// Pixels run row by row from the top left, each as 0xRRGGBB with its alpha dropped.
std::vector<juce::uint32> grabScreen (juce::Rectangle<int> area)
{
    std::vector<juce::uint32> pixels;
    const auto image = testing::XServerProbe().grabScreen (area);

    // A failed grab gives an empty list.
    if (! image.isValid())
        return pixels;

    const juce::Image::BitmapData data (image, juce::Image::BitmapData::readOnly);

    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            pixels.push_back (data.getPixelColour (x, y).getARGB() & 0xffffffu);

    return pixels;
}

int countMeterBlue (const std::vector<juce::uint32>& pixels)
{
    return (int) std::count_if (pixels.begin(), pixels.end(), [] (juce::uint32 p)
    {
        // Alpha is set opaque again so that the colour reads its channels from the stored RGB.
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
        // Any change resets the count, so only ten equal grabs in a row end the wait; otherwise
        // pumpUntil's own limit returns false.
        unchanged = now == last ? unchanged + 1 : 0;
        last = std::move (now);
        return unchanged >= 10;
    });
}

namespace
{
    /** Presses and releases the button at the point, clicks times in a row. */
    bool fakeClicks (juce::Point<int> screenPosition, unsigned int button, int clicks)
    {
        // A connection of its own, closed on every return.
        const std::unique_ptr<Display, decltype (&XCloseDisplay)> display (XOpenDisplay (nullptr), XCloseDisplay);
        int eventBase = 0, errorBase = 0, major = 0, minor = 0;

        // Without a display or XTest, no event is sent and the click reports false.
        if (display == nullptr || ! XTestQueryExtension (display.get(), &eventBase, &errorBase, &major, &minor))
            return false;

        // Screen -1 moves the pointer on the current screen.
        XTestFakeMotionEvent (display.get(), -1, screenPosition.x, screenPosition.y, CurrentTime);

        for (int i = 0; i < clicks; ++i)
        {
            XTestFakeButtonEvent (display.get(), button, True, CurrentTime);
            XTestFakeButtonEvent (display.get(), button, False, CurrentTime);
        }

        // Waits until the server has handled the events before returning.
        XSync (display.get(), False);
        return true;
    }
}

bool clickAt (juce::Point<int> screenPosition, int clicks)
{
    return fakeClicks (screenPosition, Button1, clicks);
}

bool rightClickAt (juce::Point<int> screenPosition)
{
    return fakeClicks (screenPosition, Button3, 1);
}

} // namespace quelmont::host
