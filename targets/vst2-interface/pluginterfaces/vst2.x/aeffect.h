#pragma once

/*  The VST2 interface for JUCE's VST2 wrapper and host, taken from FST (Debian's
    fst-dev), a free interface compatible with the original one. JUCE includes this
    header inside its namespace Vst2, so it includes nothing from the standard library.

    Two of FST's structs are shorter than JUCE expects, and JUCE would write past
    them; FST's types are renamed out of the way and the original layouts declared in
    their place:
    - VstSpeakerArrangement has a flexible array of speakers; JUCE sizes, allocates
      and copies arrangements with room for eight.
    - VstPinProperties ends at the short label; JUCE writes the short label with its
      terminating zero one byte past that, into the reserve that follows it.
*/

#define FST2VST 1
#define FST_DONT_DEPRECATE_UNKNOWN 1
#define VstSpeakerArrangement FstSpeakerArrangementWithoutSpeakers
#define VstPinProperties FstPinPropertiesWithoutReserve

#include <pluginterfaces/fst/fst.h>

#undef VstSpeakerArrangement
#undef VstPinProperties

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

struct VstPinProperties
{
    char label[kVstMaxLabelLen];
    VstInt32 flags;
    VstInt32 arrangementType;
    char shortLabel[kVstMaxShortLabelLen];
    char future[48];
};

// FST's fields, then the reserve.
static_assert (sizeof (VstPinProperties) == sizeof (FstPinPropertiesWithoutReserve) + 48,
               "VstPinProperties must keep FST's layout");
