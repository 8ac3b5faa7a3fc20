#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The gallery's pictures of the whole compressor editor on a real processor that is
// compressing a loud signal, so the meter, the level bands and the release LEDs show.
// The processor's settings files go to a temporary folder, never the user's.
namespace quelmont::gallery
{

/** The editor with DRY MIX shown (the dry-mix mode at its default). */
juce::Image compressorEditor (float scale);

/** The editor with WET DRY shown in DRY MIX's place, delta on and quality "Eco". */
juce::Image compressorEditorWetDry (float scale);

} // namespace quelmont::gallery
