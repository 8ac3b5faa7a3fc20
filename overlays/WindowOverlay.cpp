/*
 * Base overlay that keeps layout metrics derived from the scale, paints a light panel with a
 * shaded top edge and reports presses outside its click insets as a change message.
 */
#include "WindowOverlay.h"

namespace quelmont
{

WindowOverlay::WindowOverlay (const juce::String& titleText)
    : title (titleText)
{
    // Fills the metrics before any size is set; called from the constructor, this always runs
    // WindowOverlay::resized, never a subclass override.
    resized();
}

void WindowOverlay::setScale (float newScale)
{
    AbstractOverlay::setScale (newScale);
    buttonLookAndFeel.scale = newScale;
    symbolLookAndFeel.scale = newScale;
}

void WindowOverlay::resized()
{
    // At scale 1 this gives a 420 x 200 panel, a 422-wide frame, a margin of 14 and a 392 x 172
    // content area.
    panelWidth = scaled (420);
    panelHeight = scaled (200);
    shadowSize = scaled (2);
    clickInsetX = clickInsetY = 0;
    frameWidth = panelWidth + shadowSize;
    frameHeight = panelHeight;
    frameX = frameY = 0;
    margin = scaled (14);
    contentWidth = panelWidth - 2 * margin;
    contentHeight = panelHeight - 2 * margin;
    contentX = margin;
    contentY = 0;
}

juce::Component* WindowOverlay::getDefaultFocusComponent()
{
    return nullptr;
}

void WindowOverlay::paint (juce::Graphics& g)
{
    paintFrame (g, title);
}

void WindowOverlay::paintFrame (juce::Graphics& g, const juce::String&)
{
    const auto w = getWidth(), h = getHeight();
    // Each paint replaces the frame metrics with the component's actual size.
    frameX = frameY = 0;
    frameWidth = w;
    frameHeight = h;

    g.setColour (juce::Colour (0xffeeeeee));
    g.fillRect (0, -10, w, h + 10);

    // The shadow the title bar casts: four lines at 1.0, five at the larger scales.
    const juce::uint32 atOne[] = { 0x99000000, 0x55000000, 0x22000000, 0x11000000 };
    const juce::uint32 larger[] = { 0x99000000, 0x50000000, 0x20000000, 0x10000000, 0x09000000 };
    // The comparison is exact: any scale other than precisely 1.0, such as 1.25, takes the
    // five-line set that starts one pixel in.
    const auto exactlyOne = std::equal_to<float>() (scale, 1.0f);
    const auto* shades = exactlyOne ? atOne : larger;
    const auto lines = exactlyOne ? 4 : 5;
    const auto left = exactlyOne ? 0.0f : 1.0f;

    for (int i = 0; i < lines; ++i)
    {
        g.setColour (juce::Colour (shades[i]));
        g.drawLine (left, 0.5f + (float) i, (float) w - 0.5f, 0.5f + (float) i, 1.0f);
    }

    // A near-white line is drawn over the first shadow row at y 0.5.
    g.setColour (juce::Colour (0xeeffffff));
    g.drawLine (0.0f, 0.5f, (float) w, 0.5f, 1.0f);
}

void WindowOverlay::mouseDown (const juce::MouseEvent& e)
{
    const auto x = e.getPosition().x, y = e.getPosition().y;

    if (x < clickInsetX || x > getWidth() - clickInsetX || y < clickInsetY || y > getHeight() - clickInsetY)
        sendChangeMessage();
}

// Does nothing here; subclasses that own buttons override it.
void WindowOverlay::buttonClicked (juce::Button*) {}

} // namespace quelmont
