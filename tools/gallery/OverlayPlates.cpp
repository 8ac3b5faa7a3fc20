#include "OverlayPlates.h"

#include "lookandfeel/LookAndFeelContextMenu.h"
#include "lookandfeel/LookAndFeelOverlay.h"
#include "lookandfeel/SharedFonts.h"
#include "lookandfeel/SharedOverlayLook.h"

namespace quelmont::gallery
{

namespace
{
    int px (int n, float s)     { return (int) (((float) n + 0.5f) * s); }

    /** A small caption naming what is shown below it. */
    void caption (juce::Graphics& g, const juce::String& text, int x, int y, juce::Colour colour = juce::Colour (0xffa06000))
    {
        g.setColour (colour);
        g.setFont (SharedFonts::getRegularFont (11.0f));
        g.drawText (text, x, y, 600, 14, juce::Justification::centredLeft, true);
    }

    void paintAt (juce::Graphics& g, juce::Component& c, int x, int y)
    {
        const juce::Graphics::ScopedSaveState saved (g);
        g.setOrigin ({ x, y });
        g.reduceClipRegion (c.getLocalBounds());   // as its window would clip it
        c.paintEntireComponent (g, true);
    }

    //==============================================================================
    struct MenuItem
    {
        juce::String text, shortcut;
        bool separator = false, ticked = false, subMenu = false, active = true, highlighted = false;
    };

    const MenuItem menuItems[] =
    {
        { "Copy state", "Ctrl+C" },
        { "Paste state", "Ctrl+V", false, false, false, true, true },
        { {}, {}, true },
        { "Link A and B", {}, false, true },
        { "UI scale", {}, false, false, true },
        { "Undo", "Ctrl+Z", false, false, false, false },
    };

    /** A menu as a popup window lays it out: each item at its ideal height, all as wide
        as the widest, inside the menu's border. Returns the menu's size. */
    juce::Rectangle<int> paintMenu (juce::Graphics& g, juce::LookAndFeel& lf, int x, int y)
    {
        const auto border = 2;
        int width = 0, height = 0;
        std::vector<int> heights;

        for (auto& item : menuItems)
        {
            int w = 0, h = 0;
            // the window measures text and shortcut together, three spaces apart
            lf.getIdealPopupMenuItemSize (item.shortcut.isEmpty() ? item.text : item.text + "   " + item.shortcut,
                                          item.separator, 0, w, h);
            width = juce::jmax (width, w);
            heights.push_back (h);
            height += h;
        }

        const juce::Rectangle<int> menu (x, y, width + 2 * border, height + 2 * border);
        const juce::Graphics::ScopedSaveState saved (g);
        g.setOrigin (menu.getPosition());
        g.reduceClipRegion (menu.withZeroOrigin());
        lf.drawPopupMenuBackground (g, menu.getWidth(), menu.getHeight());
        int top = border;

        for (size_t i = 0; i < std::size (menuItems); ++i)
        {
            const auto& item = menuItems[i];
            const juce::Graphics::ScopedSaveState itemState (g);
            lf.drawPopupMenuItem (g, { border, top, width, heights[i] }, item.separator, item.active, item.highlighted,
                                  item.ticked, item.subMenu, item.text, item.shortcut, nullptr, nullptr);
            top += heights[i];
        }

        return menu;
    }
}

//==============================================================================
juce::Image alertBoxes (float s)
{
    const auto look = SharedOverlayLook::acquire();
    look->scale = s;

    struct Box { const char* title; const char* message; std::vector<juce::String> buttons; };
    const Box boxes[] =
    {
        { "Update available", "Version 1.7.0 of NVQ Quelmont is out.", { "OK" } },
        { "Delete preset", "Delete the user preset \"Drums bus\"?", { "Delete", "Cancel" } },
        { "Unsaved changes", "The preset \"Vocal\" was changed. Save the changes first?", { "Save", "Discard", "Cancel" } },
    };

    std::vector<std::unique_ptr<juce::AlertWindow>> windows;
    int width = 0, height = 0;

    for (auto& box : boxes)
    {
        const auto count = (int) box.buttons.size();
        windows.emplace_back (look->createAlertWindow (box.title, box.message, box.buttons[0],
                                                       count > 1 ? box.buttons[1] : juce::String(),
                                                       count > 2 ? box.buttons[2] : juce::String(),
                                                       juce::MessageBoxIconType::NoIcon, count, nullptr));
        width += windows.back()->getWidth() + 20;
        height = juce::jmax (height, windows.back()->getHeight());
    }

    juce::Image image (juce::Image::ARGB, width + 20, height + 40, true);
    juce::Graphics g (image);
    g.fillAll (juce::Colour (0xff202226));
    int x = 20;

    for (size_t i = 0; i < windows.size(); ++i)
    {
        caption (g, juce::String ((int) i + 1) + (i == 0 ? " button" : " buttons"), x, 4, juce::Colour (0xffe0c060));
        paintAt (g, *windows[i], x, 24);
        x += windows[i]->getWidth() + 20;
    }

    windows.clear();
    look->scale = 1.0f;
    return image;
}

juce::Image dialogWindow (float s)
{
    const auto look = SharedOverlayLook::acquire();
    look->scale = s;

    juce::DocumentWindow window ("Rename instance", juce::Colour (0xffeeeeee), juce::DocumentWindow::closeButton, false);
    window.setUsingNativeTitleBar (false);
    window.setTitleBarHeight ((int) (30.5f * s));
    window.setSize (px (422, s), px (200, s) + window.getTitleBarHeight());

    juce::Image image (juce::Image::ARGB, window.getWidth() + 40, window.getHeight() + 40, true);
    juce::Graphics g (image);
    g.fillAll (juce::Colour (0xff202226));
    paintAt (g, window, 20, 20);
    look->scale = 1.0f;
    return image;
}

juce::Image popupMenus (float s)
{
    LookAndFeelOverlay overlay;
    LookAndFeelContextMenu context;
    overlay.scale = context.scale = s;

    juce::Image image (juce::Image::ARGB, px (520, s), px (230, s), true);
    juce::Graphics g (image);
    g.fillAll (juce::Colour (0xff808890));
    caption (g, "Overlay look (dark)", 10, 4, juce::Colours::black);
    const auto dark = paintMenu (g, overlay, 10, 22);
    caption (g, "Context menu (white)", dark.getRight() + 20, 4, juce::Colours::black);
    const auto white = paintMenu (g, context, dark.getRight() + 20, 22);
    caption (g, "shortcuts, highlighted, separator, tick, sub-menu, inactive", 10,
             juce::jmax (dark.getBottom(), white.getBottom()) + 6, juce::Colours::black);
    return image;
}

juce::Image tooltips (float s)
{
    LookAndFeelOverlay overlay;
    LookAndFeelContextMenu context;
    overlay.scale = context.scale = s;

    struct Tip { const char* name; juce::LookAndFeel* lf; };
    const Tip tips[] = { { "Overlay look", &overlay }, { "Context menu", &context } };
    const juce::String text ("Copies the whole state of this instance to the clipboard as text, "
                             "for pasting into another instance or a message");

    juce::Image image (juce::Image::ARGB, px (560, s), px (260, s), true);
    juce::Graphics g (image);
    g.fillAll (juce::Colour (0xff808890));
    int y = 6;

    for (auto& tip : tips)
    {
        caption (g, tip.name, 10, y, juce::Colours::black);
        y += 16;
        const auto bounds = tip.lf->getTooltipBounds (text, {}, {});
        const juce::Graphics::ScopedSaveState saved (g);
        g.setOrigin ({ 10, y });
        g.reduceClipRegion (bounds.withZeroOrigin());
        tip.lf->drawTooltip (g, text, bounds.getWidth(), bounds.getHeight());
        y += bounds.getHeight() + 10;
    }

    return image;
}

} // namespace quelmont::gallery
