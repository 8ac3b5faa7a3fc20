/*
 * Shows a help bubble for the rectangular zones an editor registers on a transparent overlay. A
 * 100 ms timer polls focus, clicks, wheel moves and the pointer, and finds the first zone under
 * the pointer. After a dwell, or at once if a bubble closed recently, it looks the zone's key up
 * in embedded XML and JSON help and hands the entry to the tip. The tip is its own always-on-top
 * desktop window. It wraps the text, places itself beside the zone on the displays it fits, and
 * aims a pointer at the zone. It either paints a soft shadow or has its window cut to the outline
 * when the window shows no translucency.
 */
#include "DynamicHelpOverlay.h"

#include "WindowOwner.h"
#include "WindowShape.h"
#include "lookandfeel/SharedFonts.h"
#include "params/EmbeddedResources.h"

#include <cmath>

namespace quelmont
{

namespace
{
    // Every delay below is counted in ticks of this period.
    constexpr int tickMs = 100;
    constexpr int dwellTicksToShow = 5;     // more than this: about 0.6 s at rest
    constexpr int recentTipTicks = 3;       // fewer than this since the last bubble: at once
    constexpr int borderPixels = 14;        // the tip's margin, out to the pointer's tip
    constexpr juce::uint32 shadowNear = 0x30000000, shadowFar = 0x15000000;
    constexpr float rimWidth = 1.0f;        // the opaque bubble's edge, out from the outline

    /** floor (x + 0.5) of a design length at the scale. */
    int rounded (float designLength, float scale)   { return (int) std::floor (designLength * scale + 0.5f); }

    std::unique_ptr<juce::XmlElement> parseEmbeddedXml (const char* name)
    {
        int size = 0;
        const auto* data = findEmbeddedResource (name, size);

        // A missing resource gives no document, and findHelp skips a null document.
        if (data == nullptr)
            return {};

        return juce::parseXML (juce::String::fromUTF8 (data, size));
    }

    juce::var parseEmbeddedJson (const char* name)
    {
        int size = 0;
        const auto* data = findEmbeddedResource (name, size);

        // A missing or empty resource gives a void var, in which findHelp finds no "help" object.
        if (data == nullptr || size == 0)
            return {};

        return juce::JSON::parse (juce::String::fromUTF8 (data, size));
    }
}

//==============================================================================
DynamicHelpTip::DynamicHelpTip (DynamicHelpOverlay& o) : owner (o)
{
    setOpaque (false);
    setInterceptsMouseClicks (false, false);

    // The text field serves only to draw wrapped text: read-only, with no caret, scrollbars or
    // clicks, so the tip never takes input.
    textField.setLookAndFeel (&bubbleLook);
    textField.setMultiLine (true, true);
    textField.setReadOnly (true);
    textField.setCaretVisible (false);
    textField.setScrollbarsShown (false);
    textField.setInterceptsMouseClicks (false, false);
    textField.setFont (SharedFonts::getRegularFont ((float) rounded (14.0f, scale)));
    addChildComponent (textField);
}

DynamicHelpTip::~DynamicHelpTip()
{
    textField.setLookAndFeel (nullptr);
}

void DynamicHelpTip::setScale (float s)
{
    scale = s;
    bubbleLook.scale = s;
    // Font sizes snap to whole pixels: at scale 1.25, 14 × 1.25 + 0.5 floors to 18.
    textField.applyFontToAllText (SharedFonts::getRegularFont ((float) rounded (14.0f, s)));
    repaint();
}

void DynamicHelpTip::setEntry (const HelpZone& zone, const juce::String& newTitle, const juce::String& newText)
{
    targetSide = zone.side;
    target = zone.bounds;
    title = newTitle;
    text = newText;

    textField.setText (text, false);
    // The text wraps to maxWidth less 18 design units, which leaves room for padding; at scale 1
    // with a maxWidth of 360 that is 342 pixels.
    const auto width = (int) (((float) (maxWidth - 18) + 0.5f) * scale);
    // A provisional height lets the field lay its text out at the new width; the real height is
    // then read back from the wrapped lines.
    textField.setSize (width, (int) (200.5f * scale));
    textField.setSize (width, textField.getTextHeight() + 2);
    textField.setVisible (true);
    updateWindowShape();

    // The title is drawn by paint(): a bubble that lands where the last one was, at its
    // size, would otherwise keep the last one's title.
    repaint();
}

// Zones in the outer 18% of the top-level width get a bubble to the side: 1 (left) when the zone
// is in the left half, 3 (right) otherwise. All other zones get 2 (above) in the upper half and 0
// (below) in the lower. With a 1000-wide window at the origin, a zone at x 900 gets 3, and one at
// x 400, y 100 gets 2.
int DynamicHelpTip::chooseSide (juce::Rectangle<int> zone, juce::Rectangle<int> topLevel)
{
    const auto zx = zone.getX(), zy = zone.getY();
    const auto w0 = topLevel.getWidth(), h0 = topLevel.getHeight();

    if (zx < (int) ((float) w0 * 0.18f) || zx > (int) ((float) w0 * 0.82f))
        return zx < topLevel.getX() + w0 / 2 ? 1 : 3;

    return zy < topLevel.getY() + h0 / 2 ? 2 : 0;
}

DynamicHelpTip::Placement DynamicHelpTip::place (juce::Rectangle<int> zone, int side, int width, int height, float s,
                                                 juce::Point<int> layerOnScreen, juce::Rectangle<int> topLevel,
                                                 const juce::Array<juce::Rectangle<int>>& displays)
{
    // A negative side from the zone asks for the side to be chosen from the zone's position.
    if (side < 0)
        side = chooseSide (zone, topLevel);

    // g is the gap between the zone and the bubble, in scaled pixels.
    const auto g = rounded (14.0f, s);
    const auto zx = zone.getX(), zy = zone.getY(), zw = zone.getWidth(), zh = zone.getHeight();
    const auto centredX = zx + zw / 2 - width / 2;
    const auto centredY = zy + zh / 2 - height / 2;
    const auto below = zy + zh + g, above = zy - g - height + 1;
    const auto left = zx - g - width, right = zx + zw + g;

    juce::Point<int> position;

    // Side 1 puts the bubble left of the zone and 3 right of it, both centred vertically. Side 2
    // puts it above and 0, or any unknown value, below, both centred horizontally. Side 4 starts
    // it g below the zone's vertical centre.
    switch (side)
    {
        case 1:  position = { left, centredY }; break;
        case 2:  position = { centredX, above }; break;
        case 3:  position = { right, centredY }; break;
        case 4:  position = { centredX, zy + zh / 2 + g }; break;
        default: position = { centredX, below }; break;
    }

    juce::Rectangle<int> bounds (position.x, position.y, width, height);
    // The bounds are worked out in the overlay's coordinates but tested against the displays in
    // screen coordinates.
    const auto onScreen = bounds + layerOnScreen;

    juce::RectangleList<int> area;

    for (auto& d : displays)
        area.addWithoutMerging (d);

    // A bubble wholly inside the union of displays keeps its place, and its pointer needs no
    // shift.
    if (area.containsRectangle (onScreen))
        return { bounds, {} };

    // Only the displays the bubble touches count; off every display, all of them.
    juce::Array<juce::Rectangle<int>> touched;

    for (auto& d : displays)
        if (d.intersects (onScreen))
            touched.add (d);

    if (touched.isEmpty())
        touched = displays;

    // The bubble fits on an axis only if every touched display holds it there. The shift moves an
    // overflowing edge back inside, and the last display checked sets it. Example: a bubble from x
    // 1850 to 2050 on a display ending at 1920 gets shift.x = -130.
    bool fitsHorizontally = true, fitsVertically = true;
    juce::Point<int> shift;

    for (auto& d : touched)
    {
        fitsHorizontally = fitsHorizontally && onScreen.getX() >= d.getX() && onScreen.getRight() <= d.getRight();
        fitsVertically = fitsVertically && onScreen.getY() >= d.getY() && onScreen.getBottom() <= d.getBottom();

        if (onScreen.getX() < d.getX())
            shift.x = d.getX() - onScreen.getX();
        else if (onScreen.getRight() > d.getRight())
            shift.x = d.getRight() - onScreen.getRight();

        if (onScreen.getY() < d.getY())
            shift.y = d.getY() - onScreen.getY();
        else if (onScreen.getBottom() > d.getBottom())
            shift.y = d.getBottom() - onScreen.getBottom();
    }

    // A side bubble that overflows sideways flips to the zone's other side and keeps its vertical
    // shift; a bubble above or below slides sideways instead.
    if (! fitsHorizontally)
    {
        if (side == 1 || side == 3)
            bounds.setPosition (side == 1 ? right : left, centredY + shift.y);
        else
            bounds.translate (shift.x, 0);
    }

    // Vertically, a bubble below flips above and one above flips below. Side 4 slides, and a side
    // bubble slides on both axes only when it already fitted sideways.
    if (! fitsVertically)
    {
        if (side == 0)
            bounds.setPosition (centredX + shift.x, above);
        else if (side == 2)
            bounds.setPosition (centredX + shift.x, below + shift.y);
        else if (side == 4)
            bounds.translate (0, shift.y);
        else if (fitsHorizontally)
            bounds.translate (shift.x, shift.y);
    }

    // The shift is returned with the bounds so createOutline can move the pointer against the
    // slide.
    return { bounds, shift };
}

juce::Rectangle<int> DynamicHelpTip::computeBounds()
{
    const auto pad = rounded (9.0f, scale);
    // Width is the text plus two pads, held between 180 and maxWidth design units. At scale 1.5
    // with a maxWidth of 360, the text is 513 wide; adding 2 × 14 gives 541, which is held to 540.
    const auto width = juce::jlimit (rounded (180.0f, scale), juce::jmax (rounded (180.0f, scale), rounded ((float) maxWidth, scale)),
                                     textField.getWidth() + 2 * pad);
    // Height stacks the 20-unit title line, the text and three pads.
    const auto height = rounded (20.0f, scale) + textField.getHeight() + 3 * pad;

    textField.setTopLeftPosition (rounded (14.0f, scale) + pad,
                                  rounded (14.0f, scale) + rounded (20.0f, scale) + rounded (18.0f, scale));

    juce::Array<juce::Rectangle<int>> displays;

    for (auto& d : juce::Desktop::getInstance().getDisplays().displays)
        displays.add (d.totalArea);

    const auto* top = owner.getTopLevelComponent();
    // Without a top-level component, the overlay's own bounds stand in for the window when the
    // side is chosen.
    const auto placement = place (target, targetSide, width, height, scale, owner.getScreenPosition(),
                                  top != nullptr ? top->getBounds() : owner.getBounds(), displays);
    shift = placement.shift;
    return placement.bounds;
}

juce::Path DynamicHelpTip::createOutline (int width, int height) const
{
    const auto body = juce::Rectangle<int> (borderPixels, borderPixels,
                                            juce::jmax (0, width - 2 * borderPixels),
                                            juce::jmax (0, height - 2 * borderPixels)).toFloat();
    juce::Path outline;
    outline.addRoundedRectangle (body, (float) rounded (4.0f, scale));

    // The pointer: its base on the body's edge facing the zone, its point on the
    // tip's border, still aimed at the zone when the bubble was moved.
    const auto zone = (target + owner.getScreenPosition()).toFloat();
    const auto tipOnScreen = getScreenBounds().toFloat();
    const auto halfBase = (float) rounded (8.0f, scale) / 2.0f;
    const auto w = (float) width, h = (float) height, edge = (float) borderPixels;
    juce::Path pointer;

    // When the zone's centre lies within the bubble's horizontal span, the pointer goes on the top
    // or bottom edge facing it; otherwise it goes on the left or right edge.
    if (zone.getCentreX() >= tipOnScreen.getX() && zone.getCentreX() <= tipOnScreen.getRight())
    {
        // Offsetting by the shift keeps the pointer over the zone after a slide: a bubble moved
        // 130 pixels left draws its pointer 130 right of its centre.
        const auto x = w / 2.0f - (float) shift.x;

        if (zone.getCentreY() < tipOnScreen.getCentreY())
            pointer.addTriangle (x - halfBase, edge, x + halfBase, edge, x, 0.0f);
        else
            pointer.addTriangle (x - halfBase, h - edge, x + halfBase, h - edge, x, h);
    }
    else
    {
        const auto y = h / 2.0f - (float) shift.y;

        if (zone.getCentreX() < tipOnScreen.getCentreX())
            pointer.addTriangle (edge, y - halfBase, edge, y + halfBase, 0.0f, y);
        else
            pointer.addTriangle (w - edge, y - halfBase, w - edge, y + halfBase, w, y);
    }

    outline.addPath (pointer);
    // Non-zero winding fills the overlapping pointer and body as one shape, with no hole where
    // they meet.
    outline.setUsingNonZeroWinding (true);
    return outline;
}

void DynamicHelpTip::paint (juce::Graphics& g)
{
    const auto outline = createOutline (getWidth(), getHeight());

    if (translucent)
    {
        // A soft shadow below and to the right, then the white bubble.
        g.setColour (juce::Colour (shadowFar));
        g.fillPath (outline, juce::AffineTransform::translation (2.0f * scale, 2.0f * scale));
        g.fillPath (outline, juce::AffineTransform::translation (0.0f, 2.0f * scale));
        g.setColour (juce::Colour (shadowNear));
        g.fillPath (outline, juce::AffineTransform::translation (scale, scale));
    }
    else
    {
        // The window is cut to the bubble and its rim (updateWindowShape). The rim takes
        // the shadow's tone over white and is drawn a pixel wider than the cut, so every
        // pixel the cut keeps is opaque and the bubble's smoothed edge blends into it.
        g.setColour (juce::Colours::white.overlaidWith (juce::Colour (shadowNear)));
        g.fillPath (outline);
        g.strokePath (outline, juce::PathStrokeType (2.0f * (rimWidth + 1.0f)));
    }

    g.setColour (juce::Colours::white);
    // The white body is filled over the shadow or rim, so only their outer part stays visible.
    g.fillPath (outline);

    g.setColour (juce::Colours::black);
    g.setFont (SharedFonts::getSemiBoldFont ((float) rounded (16.0f, scale)));
    // The title is one line inset 24 units from the left and 23 from each side, and ends in an
    // ellipsis when too long.
    g.drawText (title, rounded (24.0f, scale), rounded (22.0f, scale), getWidth() - 2 * rounded (23.0f, scale),
                rounded (20.0f, scale), juce::Justification::centredLeft, true);
}

void DynamicHelpTip::visibilityChanged()
{
    if (! isVisible())
        return;

    // Each time the tip shows, it is tied to the overlay's window and checks for translucency,
    // which decides both how it paints and whether its window is cut.
    WindowOwner::set (*this, WindowOwner::findFor (owner));
    translucent = WindowShape::showsTranslucency (*this);
    updateWindowShape();
    repaint();
}

void DynamicHelpTip::moved()
{
    updateWindowShape();    // the pointer turns to the zone from where the bubble is now
}

void DynamicHelpTip::resized()
{
    updateWindowShape();
}

void DynamicHelpTip::updateWindowShape()
{
    // Shaping applies only to a visible desktop window; visibilityChanged calls this again once
    // the tip shows.
    if (! isVisible() || ! isOnDesktop())
        return;

    if (translucent)
    {
        // A translucent window gets no cut shape; paint draws the shadow instead.
        WindowShape::setShape (*this, {});
        return;
    }

    WindowShape::setShape (*this, createOutline (getWidth(), getHeight()), rimWidth);
}

//==============================================================================
DynamicHelpOverlay::DynamicHelpOverlay()
    : productHelp (parseEmbeddedXml ("help_xml")),
      genericHelp (parseEmbeddedXml ("defaultHelp_xml")),
      productHelpJson (parseEmbeddedJson ("help_json")),
      genericHelpJson (parseEmbeddedJson ("defaultHelp_json"))
{
    setInterceptsMouseClicks (false, false);
    setBufferedToImage (false);

    // The tip lives in its own temporary desktop window that ignores the mouse and keys, so it can
    // reach past the editor's edges without taking any input.
    tip.addToDesktop (juce::ComponentPeer::windowIsTemporary
                    | juce::ComponentPeer::windowIgnoresMouseClicks
                    | juce::ComponentPeer::windowIgnoresKeyPresses);
    tip.setAlwaysOnTop (true);
    tip.setVisible (false);

    // All hover handling runs from this poll; the mouse callbacks below do nothing.
    startTimer (tickMs);
}

DynamicHelpOverlay::~DynamicHelpOverlay()
{
    stopTimer();
}

void DynamicHelpOverlay::addHelpZone (juce::Rectangle<int> bounds, const juce::String& key, int side, int reserved)
{
    zones.push_back ({ bounds, key, side, reserved });
}

void DynamicHelpOverlay::clearHelpZones()
{
    zones.clear();
}

DynamicHelpOverlay::Entry DynamicHelpOverlay::findHelp (const juce::String& key) const
{
    Entry entry;

    // An empty key finds nothing, and showHelpFor never shows an entry with an empty title.
    if (key.isEmpty())
        return entry;

    // The shared document's entry wins over the product's.
    for (auto* document : { productHelp.get(), genericHelp.get() })
    {
        if (document == nullptr)
            continue;

        // Within a document, the last element with the tag wins; an element without a title
        // attribute still shows, under the placeholder headline.
        for (auto* element : document->getChildWithTagNameIterator (key))
        {
            entry.text = element->getAllSubText();
            entry.title = element->getStringAttribute ("title", "Warning: Missing headline");
        }
    }

    // JSON entries are read after the XML ones and replace them, again with the shared document
    // last. The "help" value must be an object that holds the key.
    for (auto* json : { &productHelpJson, &genericHelpJson })
    {
        const auto help = (*json)["help"];

        if (help.getDynamicObject() != nullptr && help.hasProperty (key))
        {
            const auto item = help[juce::Identifier (key)];
            entry.title = item.getProperty ("title", "Error: title").toString();
            entry.text = item.getProperty ("description", "Error: description").toString();
        }
    }

    return entry;
}

void DynamicHelpOverlay::showHelpFor()
{
    // The zones are rebuilt every frame and may have become fewer.
    if (! juce::isPositiveAndBelow (hoveredZone, (int) zones.size()))
        return;

    const auto& zone = zones[(size_t) hoveredZone];
    const auto entry = findHelp (zone.key);

    if (entry.title.isEmpty())
        return;

    tip.setEntry (zone, entry.title, entry.text);
    // The window is the bubble's bounds widened on each side by 14.5 scaled pixels, truncated: 14
    // at scale 1, 21 at scale 1.5.
    const auto margin = (int) (14.5f * scale);
    tip.setBounds (localAreaToGlobal (tip.computeBounds().expanded (margin)));
    tip.setVisible (true);
}

//==============================================================================
DynamicHelpOverlay::Pointer DynamicHelpOverlay::readPointer() const
{
    auto& desktop = juce::Desktop::getInstance();
    const auto* peer = getPeer();

    Pointer p;
    // Without a peer, the window counts as unfocused and the tip stays hidden.
    p.windowHasFocus = peer != nullptr && peer->isFocused();
    // The desktop counters only grow; timerCallback compares them with the last tick's values to
    // notice clicks or wheel moves in between.
    p.clickCount = desktop.getMouseButtonClickCounter();
    p.wheelCount = desktop.getMouseWheelMoveCounter();
    p.position = getMouseXYRelative();
    p.buttonDown = juce::ModifierKeys::getCurrentModifiersRealtime().isAnyMouseButtonDown();
    return p;
}

int DynamicHelpOverlay::findZoneAt (juce::Point<int> position) const
{
    for (size_t i = 0; i < zones.size(); ++i)
        if (zones[i].bounds.contains (position))
            return (int) i;

    return -1;
}

void DynamicHelpOverlay::hideTip()
{
    tip.setVisible (false);
}

void DynamicHelpOverlay::timerCallback()
{
    const auto pointer = readPointer();

    // Losing focus hides the bubble and forgets the hover, so help returns only after a fresh
    // dwell.
    if (! pointer.windowHasFocus)
    {
        hideTip();
        hoveredZone = shownZone = -1;
        dwellTicks = 0;
        return;
    }

    const auto clicked = pointer.clickCount > lastClickCount || pointer.wheelCount > lastWheelCount;
    lastClickCount = pointer.clickCount;
    lastWheelCount = pointer.wheelCount;

    // A zone that went away with the last rebuild is no longer hovered.
    if (hoveredZone >= (int) zones.size() || shownZone >= (int) zones.size())
    {
        hideTip();
        hoveredZone = shownZone = -1;
    }

    const auto margin = (int) (14.5f * scale);
    // The bubble is placed again on every tick, whether or not it is showing, so it follows the
    // overlay when its window moves.
    tip.setBounds (localAreaToGlobal (tip.computeBounds().expanded (margin)));

    // A click or wheel move hides the bubble but keeps shownZone, so the bubble stays away until
    // the pointer reaches another zone.
    if (clicked)
        hideTip();

    if (pointer.position != lastMousePosition)
    {
        lastMousePosition = pointer.position;
        const auto zone = findZoneAt (pointer.position);

        if (zone != hoveredZone)
        {
            // Leaving every zone, or moving with a button held, drops the hover.
            if (zone < 0 || pointer.buttonDown)
            {
                hideTip();
                hoveredZone = shownZone = -1;
            }
            else
            {
                hoveredZone = zone;

                // With no bubble up, the dwell starts over; with one up, the new zone's help
                // replaces it at once.
                if (shownZone == -1)
                {
                    dwellTicks = 0;
                }
                else
                {
                    shownZone = zone;
                    showHelpFor();
                }
            }
        }
    }

    if (hoveredZone != -1 && hoveredZone != shownZone)
    {
        if (tip.isVisible())
            return;

        // Entering a zone sets dwellTicks to 0, and each tick then adds 1 until it exceeds 5, so
        // help shows on the seventh tick, about 0.6 s after entry.
        if (dwellTicks > dwellTicksToShow || idleTicks < recentTipTicks)
        {
            dwellTicks = idleTicks = 0;
            shownZone = hoveredZone;
            showHelpFor();
        }
        else
        {
            ++dwellTicks;
        }
    }
    else if (! tip.isVisible())
    {
        // idleTicks counts the ticks with no bubble showing and none waiting; showing a bubble
        // sets it back to 0.
        ++idleTicks;
    }
}

void DynamicHelpOverlay::resized()
{
    // The bubble's width limit is the overlay width over 2.4, capped at 360: a 600-wide overlay
    // gives 250.
    tip.setMaxWidth (juce::jmin ((int) ((float) getWidth() / 2.4f), 360));
    repaint();
    // A resize may move every zone, so the hover is forgotten until the pointer moves again.
    hoveredZone = shownZone = -1;
}

void DynamicHelpOverlay::setScale (float newScale)
{
    AbstractOverlay::setScale (newScale);
    overlayLookAndFeel.scale = newScale;
    tip.setScale (newScale);
}

// The overlay draws nothing and takes no clicks; its work happens in the timer and the tip window.
void DynamicHelpOverlay::paint (juce::Graphics&) {}
void DynamicHelpOverlay::mouseMove (const juce::MouseEvent&) {}
void DynamicHelpOverlay::mouseExit (const juce::MouseEvent&) {}
void DynamicHelpOverlay::mouseDown (const juce::MouseEvent&) {}
void DynamicHelpOverlay::mouseUp (const juce::MouseEvent&) {}

} // namespace quelmont
