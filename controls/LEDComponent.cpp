/*
 * A button drawn as a lamp from a PNG strip embedded for three display scales. setKind and
 * setBrightness only repaint on change. paintButton picks the strip for the current scale, draws
 * the unlit cell at full opacity, and overlays the lit cell for the kind, using the brightness as
 * opacity.
 */
#include "LEDComponent.h"

#include "lookandfeel/ScalableLookAndFeel.h"

#include <BinaryData.h>

namespace quelmont
{

LEDComponent::LEDComponent()
    : ScalableButton (juce::String())
{
}

void LEDComponent::setKind (int newKind)
{
    if (newKind == kind)
        return;

    kind = newKind;
    repaint();
}

void LEDComponent::setBrightness (float newBrightness)
{
    if (std::equal_to<float>() (newBrightness, brightness))
        return;

    brightness = newBrightness;
    repaint();
}

void LEDComponent::paintButton (juce::Graphics& g, bool, bool)
{
    struct Strip { const char* data; int size; int cell; };
    const Strip* strip = nullptr;
    // The cell sizes are 26, 32 and 39 pixels, one strip per supported scale.
    static const Strip at100 { BinaryData::led100_png, BinaryData::led100_pngSize, 26 };
    static const Strip at125 { BinaryData::led125_png, BinaryData::led125_pngSize, 32 };
    static const Strip at150 { BinaryData::led150_png, BinaryData::led150_pngSize, 39 };

    if (std::equal_to<float>() (scale, 1.0f))
        strip = &at100;
    else if (std::equal_to<float>() (scale, 1.25f))
        strip = &at125;
    else if (std::equal_to<float>() (scale, 1.5f))
        strip = &at150;

    // Any other scale leaves the strip null, and nothing is drawn.
    if (! isVisible() || strip == nullptr)
        return;

    const auto image = juce::ScalableLookAndFeel::loadEmbeddedImage (strip->data, strip->size);
    const auto c = strip->cell;
    g.setOpacity (1.0f);
    g.drawImage (image, 0, 0, c, c, 0, 0, c, c);

    // Brightness at or below 0.01 draws only the unlit cell. At scale 1.0, kind 0 takes its lit
    // cell from rows 26 to 52.
    if (brightness > 0.01f)
    {
        g.setOpacity (brightness);
        g.drawImage (image, 0, 0, c, c, 0, (kind + 1) * c, c, c);
    }
}

} // namespace quelmont
