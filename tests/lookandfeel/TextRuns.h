#pragma once

#include "RecordingContext.h"

#include <vector>

namespace quelmont::testing
{

/** One drawn run of text: the colour and font of its glyphs and where each glyph sits. */
struct TextRun
{
    juce::Colour colour;
    juce::Font font;
    std::vector<juce::Point<float>> origins;
};

/** Splits the recorded glyphs into runs of one colour and font height, in drawing order. */
inline std::vector<TextRun> textRunsOf (const Recording& r)
{
    std::vector<TextRun> runs;

    for (auto& glyph : r.callsOf (DrawCall::Kind::glyph))
    {
        if (runs.empty() || runs.back().colour != glyph.colour()
             || ! juce::approximatelyEqual (runs.back().font.getHeight(), glyph.font.getHeight()))
            runs.push_back ({ glyph.colour(), glyph.font, {} });

        runs.back().origins.push_back (juce::Point<float>().transformedBy (glyph.transform));
    }

    return runs;
}

/** The recorded path fills, in drawing order. */
inline std::vector<DrawCall> fillsOf (const Recording& r)
{
    return r.callsOf (DrawCall::Kind::path);
}

/** Design size n at a scale, as the overlays and their looks round it. */
inline int scaledSize (int n, float scale)
{
    return (int) (((float) n + 0.5f) * scale);
}

} // namespace quelmont::testing
