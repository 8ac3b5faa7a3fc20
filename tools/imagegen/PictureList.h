#pragma once

#include <juce_graphics/juce_graphics.h>

#include <functional>
#include <optional>
#include <vector>

//==============================================================================
/** One picture of resources/images: its file name, pixel size and painter. */
struct Picture
{
    juce::String name;       // the file name without ".png"
    juce::Point<int> size;
    std::function<juce::Image()> paint;
};

/** Every picture the generator draws, in a fixed order. titleFont is the SemiBold
    face used for the engraved names on the background. */
std::vector<Picture> listPictures (const juce::Font& titleFont);

/** The SemiBold face from the resources folder, or nothing when it cannot be read. */
std::optional<juce::Font> loadTitleFont (const juce::File& resources);

/** The picture encoded as the generator writes it. */
juce::MemoryBlock encodePng (const juce::Image& image);
