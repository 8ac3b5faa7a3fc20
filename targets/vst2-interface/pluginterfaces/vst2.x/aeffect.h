#pragma once

/*  The VST2 interface for JUCE's VST2 wrapper and host, taken from FST (Debian's
    fst-dev), a free interface compatible with the original one. JUCE includes this
    header inside its namespace Vst2, so it includes nothing from the standard library.

    FST declares VstSpeakerArrangement with a flexible array of speakers. JUCE sizes,
    allocates and copies arrangements as the original struct with room for eight
    speakers, and would write past a flexible one; so FST's type is renamed out of the
    way and the original layout is declared in its place.
*/

#define FST2VST 1
#define FST_DONT_DEPRECATE_UNKNOWN 1
#define VstSpeakerArrangement FstSpeakerArrangementWithoutSpeakers

#include <pluginterfaces/fst/fst.h>

#undef VstSpeakerArrangement

struct VstSpeakerArrangement
{
    VstInt32 type;
    VstInt32 numChannels;
    VstSpeakerProperties speakers[8];
};

// FST's fields, then eight speakers where FST's flexible array begins.
static_assert (sizeof (VstSpeakerArrangement)
                   == sizeof (FstSpeakerArrangementWithoutSpeakers) + 8 * sizeof (VstSpeakerProperties),
               "VstSpeakerArrangement must keep FST's layout");
static_assert (sizeof (VstSpeakerProperties) == 112, "VstSpeakerProperties must keep its size");
