// JUCE's X11 declarations (its display connection and X11 calls) are only visible
// with this set before its module header is first included.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1

#include "WindowShape.h"
#include "XWindowOf.h"

#include <X11/extensions/shape.h>

#include <vector>

namespace quelmont
{

namespace
{
    /** The X Shape extension's calls, taken from libXext at run time as JUCE takes its
        X11 libraries, so the plug-in links none of them. */
    class ShapeExtension
    {
    public:
        // Opens libXext by its versioned name; when that or a lookup fails, the pointers stay null
        // and isAvailable reports false, so no call goes through a null pointer.
        ShapeExtension()
        {
            if (! library.open ("libXext.so.6"))
                return;

            queryExtension = reinterpret_cast<QueryExtension> (library.getFunction ("XShapeQueryExtension"));
            combineRectangles = reinterpret_cast<CombineRectangles> (library.getFunction ("XShapeCombineRectangles"));
            combineMask = reinterpret_cast<CombineMask> (library.getFunction ("XShapeCombineMask"));
        }

        bool isAvailable (::Display* display) const
        {
            int eventBase = 0, errorBase = 0;
            // All three calls must have been found and the server must report the extension; the
            // event and error bases that the query fills in are not used.
            return queryExtension != nullptr && combineRectangles != nullptr && combineMask != nullptr
                && queryExtension (display, &eventBase, &errorBase) != 0;
        }

        void setRectangles (::Display* display, ::Window window, std::vector<XRectangle>& rectangles) const
        {
            // ShapeSet replaces the bounding shape with the union of the rectangles; YXBanded
            // promises they are sorted by y then x and do not overlap, which coveredRuns gives
            // with one-pixel-high runs scanned row by row, left to right.
            combineRectangles (display, window, ShapeBounding, 0, 0, rectangles.data(), (int) rectangles.size(),
                               ShapeSet, YXBanded);
        }

        void clear (::Display* display, ::Window window) const
        {
            // A bounding shape of no mask takes the shape off, so the window is its whole
            // rectangle again.
            combineMask (display, window, ShapeBounding, 0, 0, None, ShapeSet);
        }

    private:
        using QueryExtension = int (*) (::Display*, int*, int*);
        using CombineRectangles = void (*) (::Display*, ::Window, int, int, int, XRectangle*, int, int, int);
        using CombineMask = void (*) (::Display*, ::Window, int, int, int, Pixmap, int);

        juce::DynamicLibrary library;
        QueryExtension queryExtension = nullptr;
        CombineRectangles combineRectangles = nullptr;
        CombineMask combineMask = nullptr;
    };

    const ShapeExtension& getShapeExtension()
    {
        // Built on first use and kept until the process ends, so libXext is opened once and its
        // functions stay loaded.
        static const ShapeExtension extension;
        return extension;
    }

    /** The rows of the mask's pixels that are at least half covered, one rectangle per run. */
    std::vector<XRectangle> coveredRuns (const juce::Image& mask)
    {
        std::vector<XRectangle> runs;
        const juce::Image::BitmapData pixels (mask, juce::Image::BitmapData::readOnly);

        for (int y = 0; y < mask.getHeight(); ++y)
        {
            int x = 0;

            while (x < mask.getWidth())
            {
                while (x < mask.getWidth() && pixels.getPixelColour (x, y).getAlpha() < 128)
                    ++x;

                const auto start = x;

                while (x < mask.getWidth() && pixels.getPixelColour (x, y).getAlpha() >= 128)
                    ++x;

                // A row with alphas 0, 200, 255, 10, 130 gives a run at x 1 of width 2 and one at
                // x 4 of width 1; a row with no covered pixel gives none.
                if (x > start)
                    runs.push_back ({ (short) start, (short) y, (unsigned short) (x - start), 1 });
            }
        }

        return runs;
    }
}

bool WindowShape::showsTranslucency (juce::Component& component)
{
    const XWindowOf target (component);

    if (! target.exists())
        return false;

    auto& x11 = *juce::X11Symbols::getInstance();
    const juce::XWindowSystemUtilities::ScopedXLock lock;
    XWindowAttributes attributes;

    // Depth 32 is a visual with an alpha channel; a window without one, or whose attributes cannot
    // be read, shows no translucency whatever manager runs.
    if (x11.xGetWindowAttributes (target.display, target.window, &attributes) == 0 || attributes.depth != 32)
        return false;

    // For screen 0 this is "_NET_WM_CM_S0"; the atom is created if the server lacks it, and a
    // selection with no owner means no compositing manager.
    const auto selection = "_NET_WM_CM_S" + juce::String (x11.xScreenNumberOfScreen (attributes.screen));
    const auto atom = x11.xInternAtom (target.display, selection.toRawUTF8(), False);
    return x11.xGetSelectionOwner (target.display, atom) != None;
}

bool WindowShape::setShape (juce::Component& component, const juce::Path& area, float margin)
{
    const XWindowOf target (component);
    const auto& extension = getShapeExtension();

    if (! target.exists() || ! extension.isAvailable (target.display))
        return false;

    auto& x11 = *juce::X11Symbols::getInstance();
    const juce::XWindowSystemUtilities::ScopedXLock lock;

    if (area.isEmpty())
    {
        extension.clear (target.display, target.window);
        x11.xFlush (target.display);
        return true;
    }

    // The X window's size in pixels, whatever scale the desktop draws the component at.
    XWindowAttributes attributes;

    // The window's pixel size against the component's size gives the desktop scale; zero sizes
    // would divide by zero or make an empty image, so they fail.
    if (x11.xGetWindowAttributes (target.display, target.window, &attributes) == 0
        || attributes.width <= 0 || attributes.height <= 0 || component.getWidth() <= 0 || component.getHeight() <= 0)
        return false;

    // Cleared to transparent, so the pixels the path does not reach stay uncovered.
    juce::Image mask (juce::Image::SingleChannel, attributes.width, attributes.height, true);

    {
        juce::Graphics g (mask);
        // A 400 by 300 component in an 800 by 600 window scales by 2, so the path, given in
        // component coordinates, lands on the window's pixels.
        g.addTransform (juce::AffineTransform::scale ((float) attributes.width / (float) component.getWidth(),
                                                      (float) attributes.height / (float) component.getHeight()));
        g.setColour (juce::Colours::white);
        g.fillPath (area);

        // The stroke is centred on the outline, so a width of twice the margin grows the area by
        // the margin on each side, in component units before scaling.
        if (margin > 0.0f)
            g.strokePath (area, juce::PathStrokeType (2.0f * margin));
    }

    auto runs = coveredRuns (mask);
    extension.setRectangles (target.display, target.window, runs);
    // Flushed so the server gets the new shape now, not with the next request that happens to be
    // sent.
    x11.xFlush (target.display);
    return true;
}

} // namespace quelmont
