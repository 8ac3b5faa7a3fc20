/*
 * Builds the generator's ordered list of pictures and supplies its font loading and PNG encoding.
 * For each of the three UI scales it adds eight pictures, named with that scale's suffix and sized
 * from the per-scale tables, then three knob pictures of fixed size, 27 in all. Each entry carries
 * a lambda, so nothing is painted until the caller invokes paint(), and the size stored beside it
 * is what the caller checks the painted image against.
 */
#include "PictureList.h"
#include "ImagePainters.h"

#include <array>

namespace
{
    // Pixel sizes of each picture per UI scale step (1.0, 1.25, 1.5).
    using PerScale = std::array<juce::Point<int>, 3>;
    // scales, suffixes and every per-scale table are read with the same index i, so position i
    // must mean the same step in each.
    constexpr std::array<float, 3> scales { 1.0f, 1.25f, 1.5f };
    const std::array<juce::String, 3> suffixes { "100", "125", "150" };

    // Each row is the width and height in pixels for 1.0, 1.25 and 1.5; for example the
    // background's 734 wide at 1.0 becomes 1101 at 1.5, which is 734 times 1.5.
    const PerScale backgroundSizes { { { 734, 280 }, { 918, 350 }, { 1101, 420 } } };
    const PerScale buttonSizes     { { { 56, 26 }, { 70, 33 }, { 84, 39 } } };
    const PerScale bigButtonSizes  { { { 56, 49 }, { 70, 61 }, { 84, 74 } } };
    const PerScale textFieldSizes  { { { 55, 21 }, { 68, 26 }, { 82, 31 } } };
    const PerScale stereoLinkSizes { { { 56, 108 }, { 70, 135 }, { 84, 162 } } };
    constexpr std::array<int, 3> ledCellSizes { 26, 32, 39 };
    // The LED strip has one column of square cells, so at 1.25 it is 32 wide and 32 × 6 = 192
    // tall.
    constexpr int numLedCells = 6;

    // Rows [start, end) of the three parts of each stereo-link strip. The last part at
    // 1.5 is read as 55 rows from row 110 although the strip has only 162.
    using PartRows = std::array<juce::Range<int>, 3>;
    const std::array<PartRows, 3> stereoLinkRows { { { { { 0, 36 }, { 36, 71 }, { 72, 108 } } },
                                                     { { { 0, 45 }, { 45, 90 }, { 90, 135 } } },
                                                     { { { 0, 55 }, { 56, 106 }, { 110, 165 } } } } };
}

//==============================================================================
std::vector<Picture> listPictures (const juce::Font& titleFont)
{
    using namespace ImagePainters;
    std::vector<Picture> pictures;

    // The outer loop makes the order fixed: all eight pictures of scale 1.0, then those of 1.25,
    // then 1.5, then the knob pictures.
    for (size_t i = 0; i < scales.size(); ++i)
    {
        const auto s = scales[i];
        const auto& suffix = suffixes[i];
        const auto led = juce::Point<int> (ledCellSizes[i], ledCellSizes[i] * numLedCells);

        // Each lambda copies i, s and titleFont, so it still paints the right scale with a valid
        // font after listPictures has returned.
        pictures.push_back ({ "background_" + suffix, backgroundSizes[i],
                              [=] { return paintBackground (backgroundSizes[i], s, titleFont); } });
        pictures.push_back ({ "button_up_" + suffix, buttonSizes[i],
                              [=] { return paintButtonPlate (buttonSizes[i], s, false); } });
        pictures.push_back ({ "button_down_" + suffix, buttonSizes[i],
                              [=] { return paintButtonPlate (buttonSizes[i], s, true); } });
        pictures.push_back ({ "big_button_up_" + suffix, bigButtonSizes[i],
                              [=] { return paintBigButtonPlate (bigButtonSizes[i], s, false); } });
        pictures.push_back ({ "big_button_down_" + suffix, bigButtonSizes[i],
                              [=] { return paintBigButtonPlate (bigButtonSizes[i], s, true); } });
        // the text-field plate of scale 1.0 has no "_100" in its name
        pictures.push_back ({ i == 0 ? juce::String ("touch_display_background") : "touch_display_background_" + suffix,
                              textFieldSizes[i], [=] { return paintTextFieldPlate (textFieldSizes[i], s); } });
        // Unlike the other names, the LED strip has no underscore before its suffix, giving for
        // example "led125".
        pictures.push_back ({ "led" + suffix, led,
                              [=] { return paintLedStrip (ledCellSizes[i], s, numLedCells); } });
        pictures.push_back ({ "stereo_link_" + suffix, stereoLinkSizes[i],
                              [=] { return paintStereoLink (stereoLinkSizes[i], s, stereoLinkRows[i]); } });
    }

    // The knob pictures are added once, outside the loop, with the same size for every UI scale
    // and no suffix.
    pictures.push_back ({ "Knob_Metallic_Highlight", { 200, 200 }, [] { return paintKnobHighlight (200); } });
    pictures.push_back ({ "Knob_Noise", { 800, 800 }, [] { return paintKnobNoise (800, 0x4b6e6f62); } });
    pictures.push_back ({ "softMask", { 64, 64 }, [] { return paintSoftMask (64); } });
    return pictures;
}

std::optional<juce::Font> loadTitleFont (const juce::File& resources)
{
    juce::MemoryBlock data;

    // The font path is taken relative to the resources folder; if it cannot be read, the caller
    // gets an empty optional and stops before drawing anything.
    if (! resources.getChildFile ("fonts/opensanssemiboldwebfont.ttf").loadFileAsData (data))
        return std::nullopt;

    return juce::Font (juce::Typeface::createSystemTypefaceFor (data.getData(), data.getSize()));
}

juce::MemoryBlock encodePng (const juce::Image& image)
{
    // The PNG is built in memory so the caller can write each file with a single replaceWithData
    // call.
    juce::MemoryOutputStream out;
    juce::PNGImageFormat().writeImageToStream (image, out);
    return out.getMemoryBlock();
}
