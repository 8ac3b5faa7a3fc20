/*
 * Opens an X connection of its own to inspect the screen: pixels of the root window or of one
 * mapped window, whether a window has a bounding shape, and the top-level windows whose
 * _NET_WM_PID is this process. It can also claim the compositing-manager selection for screen 0
 * through a one-pixel window. Every query returns an empty image, an empty list or false when the
 * display could not be opened. savePictureIfAsked writes a PNG only when QUELMONT_PICTURE_FOLDER
 * is set.
 */
#include "XServerProbe.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/shape.h>

#include <cstdlib>
#include <unistd.h>

namespace quelmont::testing
{

struct XServerProbe::Connection
{
    Display* display = nullptr;
    // Zero until actAsCompositor makes the window that owns the selection; non-zero also marks
    // that it already ran.
    Window compositorWindow = 0;
};

XServerProbe::XServerProbe() : connection (std::make_unique<Connection>())
{
    // A null name means the DISPLAY environment variable; the result is null when no server
    // answers, which isConnected reports.
    connection->display = XOpenDisplay (nullptr);
}

XServerProbe::~XServerProbe()
{
    if (connection->display != nullptr)
        XCloseDisplay (connection->display);     // lets go of the selection too
}

bool XServerProbe::isConnected() const noexcept
{
    return connection->display != nullptr;
}

namespace
{
    /** The image's pixels as 0xAARRGGBB (alpha 0xff when the drawable has none). */
    juce::Image readImage (Display* display, Drawable drawable, juce::Rectangle<int> area, bool keepAlpha)
    {
        // Reads all planes in Z format, one pixel value per position; a failed read yields null
        // and so an empty image.
        auto* image = XGetImage (display, drawable, area.getX(), area.getY(), (unsigned int) area.getWidth(),
                                 (unsigned int) area.getHeight(), AllPlanes, ZPixmap);

        if (image == nullptr)
            return {};

        juce::Image result (juce::Image::ARGB, area.getWidth(), area.getHeight(), true);

        {
            const juce::Image::BitmapData pixels (result, juce::Image::BitmapData::writeOnly);

            for (int y = 0; y < area.getHeight(); ++y)
            {
                auto* line = reinterpret_cast<juce::uint32*> (pixels.getLinePointer (y));

                // Both are premultiplied ARGB words, as the server keeps them.
                for (int x = 0; x < area.getWidth(); ++x)
                {
                    const auto pixel = (juce::uint32) XGetPixel (image, x, y);
                    // Without alpha the top byte is forced to 0xff so the pixel counts as opaque:
                    // 0x00336699 becomes 0xff336699.
                    line[x] = keepAlpha ? pixel : (pixel | 0xff000000u);
                }
            }
        }

        // The image was allocated by XGetImage and is freed here once its pixels are copied.
        XDestroyImage (image);
        return result;
    }
}

juce::Image XServerProbe::grabScreen (juce::Rectangle<int> area) const
{
    if (connection->display == nullptr)
        return {};

    // Reads from the root window, so the area is taken in screen coordinates.
    return readImage (connection->display, DefaultRootWindow (connection->display), area, false);
}

juce::Image XServerProbe::grabWindow (void* nativeWindow) const
{
    auto* display = connection->display;
    const auto window = (Window) (juce::pointer_sized_uint) nativeWindow;
    XWindowAttributes attributes;

    // The server refuses to read a window that is not on the screen (yet).
    if (display == nullptr || XGetWindowAttributes (display, window, &attributes) == 0
        || attributes.map_state != IsViewable)
        return {};

    // Only a window 32 bits deep keeps its alpha byte; any other depth is read as opaque.
    return readImage (display, window, { 0, 0, attributes.width, attributes.height }, attributes.depth == 32);
}

bool XServerProbe::isShaped (void* nativeWindow) const
{
    auto* display = connection->display;

    if (display == nullptr)
        return false;

    Bool boundingShaped = False, clipShaped = False;
    int x = 0, y = 0, clipX = 0, clipY = 0;
    unsigned int width = 0, height = 0, clipWidth = 0, clipHeight = 0;
    // The status is not checked; if the query fails, boundingShaped stays False and the window
    // reads as unshaped, and the clip shape plays no part.
    XShapeQueryExtents (display, (Window) (juce::pointer_sized_uint) nativeWindow, &boundingShaped, &x, &y, &width,
                        &height, &clipShaped, &clipX, &clipY, &clipWidth, &clipHeight);
    return boundingShaped != False;
}

namespace
{
    /** The first item of a window's property of 32-bit items; 0 without it. */
    unsigned long readFirstItem (Display* display, Window window, Atom property, Atom type)
    {
        Atom actualType = None;
        int format = 0;
        unsigned long count = 0, remaining = 0;
        unsigned char* data = nullptr;
        unsigned long item = 0;

        // Asks for one 32-bit item at offset 0 without deleting the property; another type, format
        // or count leaves item at 0.
        if (XGetWindowProperty (display, window, property, 0, 1, False, type, &actualType, &format, &count, &remaining,
                                &data) == Success
            && actualType == type && format == 32 && count == 1 && data != nullptr)
            item = *reinterpret_cast<unsigned long*> (data);   // 32-bit items come as longs

        // The buffer is freed whenever Xlib handed one back, even when the checks above rejected
        // it.
        if (data != nullptr)
            XFree (data);

        return item;
    }
}

std::vector<XServerProbe::OwnWindow> XServerProbe::findOwnWindows() const
{
    std::vector<OwnWindow> found;
    auto* display = connection->display;
    Window root = 0, parent = 0, *children = nullptr;
    unsigned int count = 0;

    // Only the root's direct children are searched; a window nested inside another one is not
    // returned.
    if (display == nullptr || XQueryTree (display, DefaultRootWindow (display), &root, &parent, &children, &count) == 0)
        return found;

    // The plug-in makes and destroys windows meanwhile: one gone by now is no error.
    XSync (display, False);
    // The XSync just before sends earlier requests' errors to the previous handler, so only errors
    // raised by this loop are dropped.
    const auto previousHandler = XSetErrorHandler ([] (Display*, XErrorEvent*) { return 0; });
    // With False the atom is created when missing, so the lookup never yields None.
    const auto pidAtom = XInternAtom (display, "_NET_WM_PID", False);

    for (unsigned int i = 0; i < count; ++i)
    {
        XWindowAttributes attributes;

        // A window without _NET_WM_PID reads 0, which matches no running process, so windows of
        // other programs and ones already gone are skipped.
        if (readFirstItem (display, children[i], pidAtom, XA_CARDINAL) != (unsigned long) getpid()
            || XGetWindowAttributes (display, children[i], &attributes) == 0)
            continue;

        // 0 when the window is transient for no window.
        const auto owner = readFirstItem (display, children[i], XA_WM_TRANSIENT_FOR, XA_WINDOW);
        found.push_back ({ (void*) children[i], attributes.map_state == IsViewable, attributes.override_redirect != False,
                           (void*) owner,
                           { attributes.x, attributes.y, attributes.width, attributes.height } });
    }

    if (children != nullptr)
        XFree (children);

    // Collects this loop's errors while the silent handler is still set; restoring the handler
    // first would hand them to the previous one.
    XSync (display, False);
    XSetErrorHandler (previousHandler);
    return found;
}

void XServerProbe::actAsCompositor()
{
    auto* display = connection->display;

    // Once the window exists a second call does nothing, so the selection is claimed once per
    // probe.
    if (display == nullptr || connection->compositorWindow != 0)
        return;

    connection->compositorWindow = XCreateSimpleWindow (display, DefaultRootWindow (display), 0, 0, 1, 1, 0, 0, 0);
    XSetSelectionOwner (display, XInternAtom (display, "_NET_WM_CM_S0", False), connection->compositorWindow,
                        CurrentTime);
    // Makes sure the server has processed the ownership before the call returns.
    XSync (display, False);
}

void savePictureIfAsked (const juce::Image& picture, const juce::String& fileName)
{
    // Pictures are kept only when this variable names a folder; otherwise the call does nothing.
    const auto* folder = std::getenv ("QUELMONT_PICTURE_FOLDER");

    if (folder == nullptr || picture.isNull())
        return;

    const auto file = juce::File (folder).getChildFile (fileName);
    file.deleteFile();      // an output stream appends to an existing file

    if (juce::FileOutputStream out (file); out.openedOk())
        juce::PNGImageFormat().writeImageToStream (picture, out);
}

} // namespace quelmont::testing
