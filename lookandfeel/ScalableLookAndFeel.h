#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace juce
{

//==============================================================================
/** The base of every look-and-feel of the product: JUCE's version-4 look that
    carries the UI scale (1.0, 1.25 or 1.5) and draws the embedded PNG plates.

    Owners write `scale` directly when the UI scale changes; overrides read it each
    time they draw or measure, so the next repaint uses the new value. Sizes are
    designed at 1.0. Message thread only.
*/
class ScalableLookAndFeel : public LookAndFeel_V4
{
public:
    ScalableLookAndFeel() = default;
    ~ScalableLookAndFeel() override;

    float scale = 1.0f;

    //==============================================================================
    /** One of three values, one per UI scale step, picked by exact comparison: only
        exactly 1.25 and 1.5 pick their own; every other scale picks the 1.0 value. */
    template <typename Value>
    const Value& forScale (const Value& at100, const Value& at125, const Value& at150) const noexcept
    {
        if (std::equal_to<float>() (scale, 1.25f))
            return at125;

        if (! std::equal_to<float>() (scale, 1.5f))
            return at100;

        return at150;
    }

    /** A design size written with a half (10.5, 5.5) times the scale, truncated. */
    int truncatedToScale (float designSize) const noexcept    { return (int) (designSize * scale); }

    /** A whole design size n at the current scale: (int) ((n + 0.5) × scale). */
    int scaled (int n) const noexcept                         { return (int) (((float) n + 0.5f) * scale); }

    //==============================================================================
    /** One row of a look's colour table: a framework colour id and its ARGB value. */
    struct ColourRow { int id; uint32 argb; };

    /** Sets the colour of every row; ids without a row keep the version-4 colours. */
    template <size_t numRows>
    void setColours (const ColourRow (&rows)[numRows])
    {
        for (const auto& row : rows)
            setColour (row.id, Colour (row.argb));
    }

    //==============================================================================
    /** The image decoded from an embedded PNG. Each data block is decoded once per
        process and kept, also in JUCE's image cache under the data's address; data
        that does not decode gives an invalid image, which draws nothing. */
    static Image loadEmbeddedImage (const void* data, int size);

    /** Draws a plate image stretched horizontally into the destination: both caps at
        their own width, the middle stretched or shrunk to fill the rest. The plate
        keeps the image's own height from the destination's top; the destination's
        height is not used. When the destination is narrower than the two caps, each
        cap keeps its share of the width, cut at its inner edge, and there is no middle. */
    static void drawThreeSliceImage (Graphics&, const void* data, int size,
                                     int x, int y, int width, int height,
                                     int leftCap, int rightCap);

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ScalableLookAndFeel)
};

} // namespace juce
