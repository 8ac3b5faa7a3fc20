/*
 * Renders gallery images of the look-and-feel classes at a chosen scale factor. Each public
 * function builds an ARGB image, fills a background and paints sample widgets in captioned rows.
 * It either paints real JUCE components or calls a look's draw methods directly, which lets it
 * force hover and pressed states. The helpers above position and clip a component (paintAt), label
 * a section (caption) and lay out a popup menu the way its window would (paintMenu). Widgets are
 * built on the stack, given a look, painted, then detached from it before they go out of scope.
 */
#include "OverlayPlates.h"

#include "lookandfeel/LookAndFeelContextMenu.h"
#include "lookandfeel/LookAndFeelOverlay.h"
#include "lookandfeel/LookAndFeelOverlayVariants.h"
#include "lookandfeel/LookAndFeelToolbar.h"
#include "lookandfeel/SharedFonts.h"
#include "lookandfeel/SharedOverlayLook.h"
#include "overlays/NVQDialog.h"

namespace quelmont::gallery
{

namespace
{
    // Converts a design size to pixels at scale s by adding half a unit before multiplying and
    // truncating. For example, px (24, 1.5f) is (int) (24.5 * 1.5) = 36, and px (520, 2.0f) is
    // 1041.
    int px (int n, float s)     { return (int) (((float) n + 0.5f) * s); }

    /** A small caption naming what is shown below it. */
    void caption (juce::Graphics& g, const juce::String& text, int x, int y, juce::Colour colour = juce::Colour (0xffa06000))
    {
        g.setColour (colour);
        g.setFont (SharedFonts::getRegularFont (11.0f));
        // The text box is a fixed, unscaled 600 by 14 pixels, and the final true lets text that
        // doesn't fit be shortened with an ellipsis.
        g.drawText (text, x, y, 600, 14, juce::Justification::centredLeft, true);
    }

    // Paints a component and its children with their top-left corner at (x, y), without any window
    // or parent. The saved state restores origin and clip on return, so successive calls don't add
    // up their offsets.
    void paintAt (juce::Graphics& g, juce::Component& c, int x, int y)
    {
        const juce::Graphics::ScopedSaveState saved (g);
        g.setOrigin ({ x, y });
        g.reduceClipRegion (c.getLocalBounds());   // as its window would clip it
        // Passing true makes the paint ignore the component's alpha level.
        c.paintEntireComponent (g, true);
    }

    //==============================================================================
    struct MenuItem
    {
        juce::String text, shortcut;
        // The defaults let an initializer list only its leading fields. Because active defaults to
        // true, an item is drawn inactive only if it sets active to false explicitly.
        bool separator = false, ticked = false, subMenu = false, active = true, highlighted = false;
    };

    // The booleans follow the field order: separator, ticked, subMenu, active, highlighted. So
    // "Paste state" is highlighted, "Link A and B" is ticked, "UI scale" has a sub-menu, "Undo" is
    // inactive, and the third entry is a separator with no text.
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
        // An unscaled 2-pixel frame on every side, between the menu's edge and its items.
        const auto border = 2;
        int width = 0, height = 0;
        std::vector<int> heights;

        // The first pass only measures. Width becomes the widest item's ideal width, and each
        // height is stored so the second pass can place items without measuring again.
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

        // For example, if the widest item measures 180 and the items total 120 high, the menu is
        // 184 by 124 with its corner at (x, y).
        const juce::Rectangle<int> menu (x, y, width + 2 * border, height + 2 * border);
        const juce::Graphics::ScopedSaveState saved (g);
        g.setOrigin (menu.getPosition());
        // The clip keeps both the background and every item inside the menu's rectangle.
        g.reduceClipRegion (menu.withZeroOrigin());
        lf.drawPopupMenuBackground (g, menu.getWidth(), menu.getHeight());
        int top = border;

        for (size_t i = 0; i < std::size (menuItems); ++i)
        {
            const auto& item = menuItems[i];
            // Each item draws inside its own saved state, so any colour, font or clip it sets
            // doesn't carry over to the next item.
            const juce::Graphics::ScopedSaveState itemState (g);
            // The two null pointers mean the item has no icon and uses the look's default text
            // colour.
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
    // The shared look's scale is set here and reset to 1 just before returning.
    const auto look = SharedOverlayLook::acquire();
    look->scale = s;

    struct Box { const char* title; const char* message; std::vector<juce::String> buttons; };
    // Every box needs at least one button, since buttons[0] is read without a check. Later boxes
    // fill the second and third button slots as their count allows.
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
        // Missing second and third buttons are passed as empty strings, and count tells the window
        // how many to show.
        windows.emplace_back (look->createAlertWindow (box.title, box.message, box.buttons[0],
                                                       count > 1 ? box.buttons[1] : juce::String(),
                                                       count > 2 ? box.buttons[2] : juce::String(),
                                                       juce::MessageBoxIconType::NoIcon, count, nullptr));
        // Width sums each window's width plus a 20-pixel gap, and height keeps the tallest window.
        // For windows 300, 320 and 360 wide, width is 1040 and the image 1060; the extra 40 in
        // height leaves room for the caption row and a bottom margin.
        width += windows.back()->getWidth() + 20;
        height = juce::jmax (height, windows.back()->getHeight());
    }

    juce::Image image (juce::Image::ARGB, width + 20, height + 40, true);
    juce::Graphics g (image);
    g.fillAll (juce::Colour (0xff202226));
    int x = 20;

    for (size_t i = 0; i < windows.size(); ++i)
    {
        // The caption comes from the index, not the box, so it matches the button counts only
        // because the boxes are listed with 1, 2 and 3 buttons in that order.
        caption (g, juce::String ((int) i + 1) + (i == 0 ? " button" : " buttons"), x, 4, juce::Colour (0xffe0c060));
        paintAt (g, *windows[i], x, 24);
        x += windows[i]->getWidth() + 20;
    }

    // The windows are destroyed while the look still has scale s, and only then is the scale
    // reset.
    windows.clear();
    look->scale = 1.0f;
    return image;
}

namespace
{
    /** A dialog overlay like the name dialogs: a caption line and two push buttons. */
    class SampleDialog : public WindowOverlay
    {
    public:
        // The two buttons use the overlay look-and-feel and are detached from it again in the
        // destructor.
        SampleDialog() : WindowOverlay ("Rename instance")
        {
            for (auto* b : { &ok, &cancel })
            {
                b->setLookAndFeel (&overlayLookAndFeel);
                addAndMakeVisible (*b);
            }
        }

        ~SampleDialog() override
        {
            for (auto* b : { &ok, &cancel })
                b->setLookAndFeel (nullptr);
        }

        // After the base class takes the new scale, the overlay is resized to the panel size. If
        // that changes its size, resized() lays the buttons out again.
        void setScale (float newScale) override
        {
            WindowOverlay::setScale (newScale);
            setSize (panelWidth, panelHeight);
        }

        void resized() override
        {
            WindowOverlay::resized();
            // The look's scale is copied from the dialog on every layout, so the buttons draw at
            // the panel's scale.
            overlayLookAndFeel.scale = scale;
            // Cancel is anchored to the bottom-right corner, inside the margin. Rename sits on the
            // same row, one 90-unit step to its left; with an 80-unit width, that leaves a 10-unit
            // gap between them.
            cancel.setBounds (panelWidth - margin - scaled (80), panelHeight - margin - scaled (24), scaled (80), scaled (24));
            ok.setBounds (cancel.getX() - scaled (90), cancel.getY(), scaled (80), scaled (24));
        }

        void paint (juce::Graphics& g) override
        {
            WindowOverlay::paint (g);
            // The heading's font size is 14 times the dialog's scale, and the explanatory block
            // starts 60 scaled units below the top margin.
            drawTextLine (g, "Name of this instance:", contentX, margin, contentWidth, scaled (24), false,
                          juce::Justification::centredLeft, false, {}, 14.0f * scale);
            drawTextBlock (g, "Other instances see this name in their own\nlists; it is saved with the project.",
                           contentX, margin + scaled (60), contentWidth, juce::Colour (0xff333333));
        }

    private:
        juce::TextButton ok { "Rename" }, cancel { "Cancel" };
    };
}

juce::Image dialogWindow (float s)
{
    const auto look = SharedOverlayLook::acquire();
    look->scale = s;

    // The content is handed over as a raw pointer released from a unique_ptr, so nothing in this
    // function deletes it.
    NVQDialog window ("Rename instance", std::make_unique<SampleDialog>().release(), s);

    // The image leaves a 20-pixel margin on every side of the dialog.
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
    // The chained assignment gives both looks the same scale.
    overlay.scale = context.scale = s;

    // Only the image size is scaled. Caption and menu origins stay in plain pixels, and each
    // menu's size comes from its own look's measurements.
    juce::Image image (juce::Image::ARGB, px (520, s), px (230, s), true);
    juce::Graphics g (image);
    g.fillAll (juce::Colour (0xff808890));
    caption (g, "Overlay look (dark)", 10, 4, juce::Colours::black);
    const auto dark = paintMenu (g, overlay, 10, 22);
    caption (g, "Context menu (white)", dark.getRight() + 20, 4, juce::Colours::black);
    // The white menu starts 20 pixels right of the dark menu's right edge. The summary caption
    // goes 6 pixels below whichever menu is taller.
    const auto white = paintMenu (g, context, dark.getRight() + 20, 22);
    caption (g, "shortcuts, highlighted, separator, tick, sub-menu, inactive", 10,
             juce::jmax (dark.getBottom(), white.getBottom()) + 6, juce::Colours::black);
    return image;
}

juce::Image overlayVariants (float s)
{
    LookAndFeelOverlay overlay;
    LookAndFeelOverlaySymbol symbol;
    LookAndFeelOverlayCheckbox checkbox;
    LfTextEditor fields;
    LfBubbleTextEditor bubble;
    overlay.scale = symbol.scale = checkbox.scale = fields.scale = bubble.scale = s;

    juce::Image image (juce::Image::ARGB, px (560, s), px (330, s), true);
    juce::Graphics g (image);
    g.fillAll (juce::Colour (0xffeeeeee));
    const auto column = px (130, s);
    int y = 6;

    // Turns a code point into a one-character string, used as the label of symbol buttons and
    // toggles.
    auto glyph = [] (int c) { return juce::String::charToString ((juce::juce_wchar) c); };

    caption (g, "Overlay push buttons: normal, hovered, pressed, disabled", 8, y);
    y += 16;

    // States 0 to 3 are normal, hovered, pressed and disabled. The look's background and text
    // routines are called directly with forced hover and down flags, because a real paint would
    // take those from the mouse.
    for (int state = 0; state < 4; ++state)
    {
        juce::TextButton button ("Rename");
        button.setLookAndFeel (&overlay);
        button.setSize (px (90, s), px (24, s));
        button.setEnabled (state != 3);
        const juce::Graphics::ScopedSaveState saved (g);
        g.setOrigin ({ 8 + state * column, y });
        overlay.drawButtonBackground (g, button, {}, state == 1, state == 2);
        overlay.drawButtonText (g, button, state == 1, state == 2);
        // The look is detached before the button goes out of scope at the end of the iteration.
        button.setLookAndFeel (nullptr);
    }

    y += px (24, s) + 10;
    caption (g, "Symbol buttons (close glyph on a plate): normal, pressed, disabled; toggles: left arrow, gear, caret up, disabled gear", 8, y);
    y += 16;

    // Here, states 0 to 2 are normal, pressed and disabled, spaced px (40, s) apart.
    for (int state = 0; state < 3; ++state)
    {
        juce::TextButton button (glyph (0xf00d));
        button.setLookAndFeel (&symbol);
        button.setSize (px (24, s), px (24, s));
        button.setEnabled (state != 2);
        const juce::Graphics::ScopedSaveState saved (g);
        g.setOrigin ({ 8 + state * px (40, s), y });
        symbol.drawButtonBackground (g, button, {}, false, state == 1);
        symbol.drawButtonText (g, button, false, state == 1);
        button.setLookAndFeel (nullptr);
    }

    // The last toggle repeats the second code point and is the one drawn disabled.
    const int toggles[] = { 0xf060, 0xf013, 0xf0d8, 0xf013 };

    for (int i = 0; i < 4; ++i)
    {
        juce::ToggleButton toggle (glyph (toggles[i]));
        toggle.setLookAndFeel (&symbol);
        toggle.setSize (px (24, s), px (24, s));
        toggle.setEnabled (i != 3);
        // The toggles continue the same row from slot 3, after the three symbol buttons. At s = 1
        // their x positions are 128, 168, 208 and 248.
        paintAt (g, toggle, 8 + (3 + i) * px (40, s), y);
        toggle.setLookAndFeel (nullptr);
    }

    y += px (24, s) + 10;
    caption (g, "Tick boxes (overlay look) and check boxes (checkbox look): off, on, on disabled", 8, y);
    y += 16;

    // Items 0 to 2 use the overlay look and items 3 to 5 the checkbox look. Within each, i % 3
    // chooses off, on, or on and disabled, and i / 3 chooses the row. For example, i = 4 is the
    // checkbox look, switched on and enabled, in column 1 of the second row.
    for (int i = 0; i < 6; ++i)
    {
        juce::ToggleButton toggle ("Check for updates");
        // The cast gives both branches of the conditional the same pointer type.
        toggle.setLookAndFeel (i < 3 ? static_cast<juce::LookAndFeel*> (&overlay) : &checkbox);
        toggle.setSize (px (150, s), px (24, s));
        toggle.setToggleState (i % 3 != 0, juce::dontSendNotification);
        toggle.setEnabled (i % 3 != 2);
        paintAt (g, toggle, 8 + (i % 3) * px (170, s), y + (i / 3) * px (30, s));
        toggle.setLookAndFeel (nullptr);
    }

    // Two rows, each px (30, s) tall.
    y += px (60, s) + 10;
    caption (g, "Text field look: a field and a label; help bubble: a field and a disabled red label (drawn black)", 8, y);
    y += 16;

    juce::LookAndFeel* editorLooks[] = { &fields, &bubble };

    // Iteration i puts its editor in column 2i and its label in column 2i + 1. So the text field
    // look fills columns 0 and 1, and the bubble look fills columns 2 and 3.
    for (int i = 0; i < 2; ++i)
    {
        juce::TextEditor editor;
        editor.setLookAndFeel (editorLooks[i]);
        editor.setSize (px (120, s), px (24, s));
        editor.setFont (SharedFonts::getRegularFont (15.0f * s));
        editor.setText ("Drums bus");
        paintAt (g, editor, 8 + 2 * i * column, y);
        editor.setLookAndFeel (nullptr);

        juce::Label label ({}, i == 0 ? "Preset name" : "Threshold");
        label.setLookAndFeel (editorLooks[i]);
        label.setSize (px (120, s), px (24, s));
        label.setColour (juce::Label::textColourId, i == 0 ? juce::Colour (0xff111111) : juce::Colour (0xffff0000));
        // Only the first label is enabled, so the second one's colour goes through the look's
        // handling of disabled labels.
        label.setEnabled (i == 0);
        paintAt (g, label, 8 + (2 * i + 1) * column, y);
        label.setLookAndFeel (nullptr);
    }

    return image;
}

juce::Image toolbar (float s)
{
    LookAndFeelToolbar plain;
    LookAndFeelToolbarSymbol symbol;
    LookAndFeelToolbarAB ab;
    LookAndFeelToolbarBA ba;
    plain.scale = symbol.scale = ab.scale = ba.scale = s;

    juce::Image image (juce::Image::ARGB, px (600, s), px (330, s), true);
    juce::Graphics g (image);
    g.fillAll (juce::Colour (0xff2b2d31));
    const auto light = juce::Colour (0xffe0c060);
    const auto column = px (80, s);
    const auto buttonH = px (24, s);
    int y = 6;

    /** A toggle in one of four states: normal, on, pressed, disabled. */
    auto paintToggle = [&] (LookAndFeelToolbar& look, const juce::String& text, int state, int width, int x)
    {
        juce::Component parent;
        juce::ToggleButton button (text);
        parent.addAndMakeVisible (button);
        button.setLookAndFeel (&look);
        button.setSize (width, buttonH);
        button.setToggleState (state == 1, juce::dontSendNotification);
        parent.setEnabled (state != 3);
        const juce::Graphics::ScopedSaveState saved (g);
        g.setOrigin ({ x, y });
        look.drawToggleButton (g, button, false, state == 2);
        button.setLookAndFeel (nullptr);
    };

    caption (g, "Toolbar toggles: normal, on, pressed, disabled", 8, y, light);
    y += 16;

    for (int state = 0; state < 4; ++state)
        paintToggle (plain, "Bypass", state, px (66, s), 8 + state * column);

    y += buttonH + 10;
    caption (g, "Symbol buttons (undo, redo, help, settings, heart, preset up, preset down): normal, on, pressed, disabled", 8, y, light);
    y += 16;
    // Seven glyphs per row, px (30, s) apart, with one row per state. This is why y advances
    // inside the outer loop.
    const int glyphs[] = { 0xf060, 0xf061, 0xf128, 0xf013, 0xf004, 0xf0d8, 0xf0d7 };

    for (int state = 0; state < 4; ++state)
    {
        for (int i = 0; i < 7; ++i)
            paintToggle (symbol, juce::String::charToString ((juce::juce_wchar) glyphs[i]), state, px (26, s),
                         8 + i * px (30, s));

        y += buttonH + 4;
    }

    y += 6;
    caption (g, "A/B buttons (State A, State B): normal, on, pressed, disabled", 8, y, light);
    y += 16;

    for (int state = 0; state < 4; ++state)
    {
        // Each A and B pair shares a column. B starts px (38, s) after A, which is px (36, s)
        // wide.
        paintToggle (ab, "State A", state, px (36, s), 8 + state * column);
        paintToggle (ba, "State B", state, px (36, s), 8 + state * column + px (38, s));
    }

    y += buttonH + 10;
    caption (g, "Preset box; a text button normal and pressed", 8, y, light);
    y += 16;

    {
        juce::ComboBox box;
        box.setLookAndFeel (&plain);
        // Item IDs start at 1, and index 1 selects the second item, "Gentle glue".
        box.addItemList ({ "Default", "Gentle glue" }, 1);
        box.setSelectedItemIndex (1, juce::dontSendNotification);
        box.setSize (px (160, s), buttonH);
        paintAt (g, box, 8, y);
        box.setLookAndFeel (nullptr);
    }

    for (int down = 0; down < 2; ++down)
    {
        juce::TextButton button ("Copy");
        button.setLookAndFeel (&plain);
        button.setSize (px (60, s), buttonH);
        const juce::Graphics::ScopedSaveState saved (g);
        g.setOrigin ({ 8 + px (180, s) + down * column, y });
        plain.drawButtonBackground (g, button, {}, false, down == 1);
        plain.drawButtonText (g, button, false, down == 1);
        button.setLookAndFeel (nullptr);
    }

    // The popup menu sits in the image's top-right area, beside the rows on the left, with its
    // caption aligned to the first row.
    caption (g, "Toolbar popup menu", px (360, s), 6, light);
    paintMenu (g, plain, px (360, s), 22);
    return image;
}

juce::Image tooltips (float s)
{
    LookAndFeelOverlay overlay;
    LookAndFeelContextMenu context;
    LookAndFeelToolbar bar;
    overlay.scale = context.scale = bar.scale = s;

    struct Tip { const char* name; juce::LookAndFeel* lf; };
    const Tip tips[] = { { "Overlay look", &overlay }, { "Context menu", &context }, { "Toolbar (the editor's tooltips)", &bar } };
    const juce::String text ("Copies the whole state of this instance to the clipboard as text, "
                             "for pasting into another instance or a message");

    juce::Image image (juce::Image::ARGB, px (560, s), px (330, s), true);
    juce::Graphics g (image);
    g.fillAll (juce::Colour (0xff808890));
    int y = 6;

    for (auto& tip : tips)
    {
        caption (g, tip.name, 10, y, juce::Colours::black);
        y += 16;
        // Empty screen position and parent area are passed. Only the returned size is used,
        // because the tooltip is drawn at the current origin and clipped to its zero-origin
        // bounds.
        const auto bounds = tip.lf->getTooltipBounds (text, {}, {});
        const juce::Graphics::ScopedSaveState saved (g);
        g.setOrigin ({ 10, y });
        g.reduceClipRegion (bounds.withZeroOrigin());
        tip.lf->drawTooltip (g, text, bounds.getWidth(), bounds.getHeight());
        // Each tooltip is stacked 10 pixels below the previous one, under its own caption.
        y += bounds.getHeight() + 10;
    }

    return image;
}

} // namespace quelmont::gallery
