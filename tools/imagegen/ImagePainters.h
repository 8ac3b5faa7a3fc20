#pragma once

#include <juce_graphics/juce_graphics.h>

#include <array>

/** Painters of the product's pictures. Each draws one picture at a UI scale (1.0,
    1.25 or 1.5) into a new image of the exact pixel size it is given; the same
    arguments always give the same pixels. */
namespace ImagePainters
{
    //==============================================================================
    /** The editor's panel below the toolbar: three control sections, the display
        wells of the two sidechain pads and of the gain-reduction meter.
        titleFont is used for the engraved section names. */
    juce::Image paintBackground (juce::Point<int> size, float scale, const juce::Font& titleFont);

    /** Three-slice plates: caps on both ends, a middle that may be stretched
        horizontally (so it varies only vertically). */
    juce::Image paintButtonPlate (juce::Point<int> size, float scale, bool down);
    juce::Image paintBigButtonPlate (juce::Point<int> size, float scale, bool down);
    juce::Image paintTextFieldPlate (juce::Point<int> size, float scale);

    //==============================================================================
    /** Vertical strip of square lamp cells: cell 0 unlit, then lit in amber, blue,
        green, red and white. */
    juce::Image paintLedStrip (int cellSize, float scale, int numCells);

    /** The stereo-link picture as three stacked parts: the left ring lit, the
        neutral linked rings, the right ring lit. partRows holds each part's
        (y, height) in the strip. */
    juce::Image paintStereoLink (juce::Point<int> size, float scale,
                                 const std::array<juce::Range<int>, 3>& partRows);

    //==============================================================================
    /** Anisotropic metal highlight centred in the image, with lobes towards the
        light (top left) and its reflection; transparent where it adds nothing. */
    juce::Image paintKnobHighlight (int side);

    /** Opaque grey brushed-metal noise with horizontal grain, from a fixed seed. */
    juce::Image paintKnobNoise (int side, juce::int64 seed);

    /** White disc whose alpha falls off smoothly towards the edge. */
    juce::Image paintSoftMask (int side);
}
