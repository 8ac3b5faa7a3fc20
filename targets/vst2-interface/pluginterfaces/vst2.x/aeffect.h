/*
 * Supplies the VST2 interface to JUCE by wrapping FST's header in three steps. Macros rename each
 * name that JUCE needs with a host number, and the two short structs, so that FST declares them
 * under other identifiers. The header is then included and the macros removed. The two structs are
 * then declared at full size, and each renamed name is declared again as a constexpr with its
 * number. Static assertions tie the new structs to FST's sizes, so a change in FST's layout stops
 * the build.
 */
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

    FST has no number for some of the interface's names and gives each a placeholder
    (100000 plus its line in FST's header; 0 for a flag) that no host knows: JUCE would
    call its host with opcodes the host ignores and miss the host's own. Every such name
    JUCE uses is moved out of FST's way and declared again below with the number hosts
    use (public in free hosts' own headers, Ardour's and Carla's among them). FST marks
    its placeholders deprecated, and the build makes using a deprecated name an error
    wherever this interface is compiled, so a name JUCE uses that still holds a
    placeholder fails the build.
*/

#define FST2VST 1

// FST's placeholders that JUCE uses, out of the way; declared again at the end.
#define audioMasterIdle                        fstPlaceholder_audioMasterIdle
// Each name here needs three matching entries: this macro, its #undef after the include and its
// declaration at the end. A name renamed but not declared again leaves JUCE without it, and one
// declared again but not renamed collides with FST's declaration in the same namespace.
#define audioMasterPinConnected                fstPlaceholder_audioMasterPinConnected
#define audioMasterSetTime                     fstPlaceholder_audioMasterSetTime
#define audioMasterGetNumAutomatableParameters fstPlaceholder_audioMasterGetNumAutomatableParameters
#define audioMasterGetParameterQuantization    fstPlaceholder_audioMasterGetParameterQuantization
#define audioMasterIOChanged                   fstPlaceholder_audioMasterIOChanged
#define audioMasterNeedIdle                    fstPlaceholder_audioMasterNeedIdle
#define audioMasterGetInputLatency             fstPlaceholder_audioMasterGetInputLatency
#define audioMasterGetOutputLatency            fstPlaceholder_audioMasterGetOutputLatency
// The fstPlaceholder_ prefix turns each of FST's declarations into a distinct identifier, so it
// and the later constexpr can both live in the one namespace JUCE wraps around this header.
#define audioMasterGetPreviousPlug             fstPlaceholder_audioMasterGetPreviousPlug
#define audioMasterGetNextPlug                 fstPlaceholder_audioMasterGetNextPlug
#define audioMasterWillReplaceOrAccumulate     fstPlaceholder_audioMasterWillReplaceOrAccumulate
#define audioMasterGetAutomationState          fstPlaceholder_audioMasterGetAutomationState
#define audioMasterOfflineStart                fstPlaceholder_audioMasterOfflineStart
#define audioMasterOfflineRead                 fstPlaceholder_audioMasterOfflineRead
#define audioMasterOfflineWrite                fstPlaceholder_audioMasterOfflineWrite
#define audioMasterOfflineGetCurrentPass       fstPlaceholder_audioMasterOfflineGetCurrentPass
#define audioMasterOfflineGetCurrentMetaPass   fstPlaceholder_audioMasterOfflineGetCurrentMetaPass
#define audioMasterSetOutputSampleRate         fstPlaceholder_audioMasterSetOutputSampleRate
#define audioMasterGetOutputSpeakerArrangement fstPlaceholder_audioMasterGetOutputSpeakerArrangement
#define audioMasterVendorSpecific              fstPlaceholder_audioMasterVendorSpecific
#define audioMasterSetIcon                     fstPlaceholder_audioMasterSetIcon
#define audioMasterGetLanguage                 fstPlaceholder_audioMasterGetLanguage
#define audioMasterOpenWindow                  fstPlaceholder_audioMasterOpenWindow
#define audioMasterCloseWindow                 fstPlaceholder_audioMasterCloseWindow
#define audioMasterGetDirectory                fstPlaceholder_audioMasterGetDirectory
#define audioMasterUpdateDisplay               fstPlaceholder_audioMasterUpdateDisplay
// Effect opcodes follow the same scheme; their numbers are declared with the dispatcher opcodes at
// the end.
#define effEditTop                             fstPlaceholder_effEditTop
#define effConnectInput                        fstPlaceholder_effConnectInput
#define effConnectOutput                       fstPlaceholder_effConnectOutput
#define effSetBypass                           fstPlaceholder_effSetBypass
#define effGetTailSize                         fstPlaceholder_effGetTailSize
#define effIdle                                fstPlaceholder_effIdle
#define effKeysRequired                        fstPlaceholder_effKeysRequired
#define effGetNumMidiInputChannels             fstPlaceholder_effGetNumMidiInputChannels
#define effGetNumMidiOutputChannels            fstPlaceholder_effGetNumMidiOutputChannels
// Speaker arrangement types, and then single speakers, are renamed the same way; both sets are
// declared again with FST's t_fstSpeakerArrangementType.
#define kSpeakerArrStereoSurround              fstPlaceholder_kSpeakerArrStereoSurround
#define kSpeakerArrStereoCenter                fstPlaceholder_kSpeakerArrStereoCenter
#define kSpeakerArrStereoSide                  fstPlaceholder_kSpeakerArrStereoSide
#define kSpeakerArrStereoCLfe                  fstPlaceholder_kSpeakerArrStereoCLfe
#define kSpeakerArr30Cine                      fstPlaceholder_kSpeakerArr30Cine
#define kSpeakerArr30Music                     fstPlaceholder_kSpeakerArr30Music
#define kSpeakerArr31Cine                      fstPlaceholder_kSpeakerArr31Cine
#define kSpeakerArr31Music                     fstPlaceholder_kSpeakerArr31Music
#define kSpeakerArr40Cine                      fstPlaceholder_kSpeakerArr40Cine
#define kSpeakerArr40Music                     fstPlaceholder_kSpeakerArr40Music
#define kSpeakerArr41Cine                      fstPlaceholder_kSpeakerArr41Cine
#define kSpeakerArr41Music                     fstPlaceholder_kSpeakerArr41Music
#define kSpeakerArr50                          fstPlaceholder_kSpeakerArr50
#define kSpeakerArr51                          fstPlaceholder_kSpeakerArr51
#define kSpeakerArr60Cine                      fstPlaceholder_kSpeakerArr60Cine
#define kSpeakerArr60Music                     fstPlaceholder_kSpeakerArr60Music
#define kSpeakerArr61Cine                      fstPlaceholder_kSpeakerArr61Cine
#define kSpeakerArr61Music                     fstPlaceholder_kSpeakerArr61Music
#define kSpeakerArr70Cine                      fstPlaceholder_kSpeakerArr70Cine
#define kSpeakerArr70Music                     fstPlaceholder_kSpeakerArr70Music
#define kSpeakerArr71Cine                      fstPlaceholder_kSpeakerArr71Cine
#define kSpeakerArr71Music                     fstPlaceholder_kSpeakerArr71Music
#define kSpeakerArr80Cine                      fstPlaceholder_kSpeakerArr80Cine
#define kSpeakerArr80Music                     fstPlaceholder_kSpeakerArr80Music
#define kSpeakerArr81Cine                      fstPlaceholder_kSpeakerArr81Cine
#define kSpeakerArr81Music                     fstPlaceholder_kSpeakerArr81Music
// Speakers not listed here are not renamed, so they stay as FST declares them.
#define kSpeakerC                              fstPlaceholder_kSpeakerC
#define kSpeakerLfe                            fstPlaceholder_kSpeakerLfe
#define kSpeakerLs                             fstPlaceholder_kSpeakerLs
#define kSpeakerRs                             fstPlaceholder_kSpeakerRs
#define kSpeakerLc                             fstPlaceholder_kSpeakerLc
#define kSpeakerRc                             fstPlaceholder_kSpeakerRc
#define kSpeakerS                              fstPlaceholder_kSpeakerS
#define kSpeakerSl                             fstPlaceholder_kSpeakerSl
#define kSpeakerSr                             fstPlaceholder_kSpeakerSr
#define kSpeakerTm                             fstPlaceholder_kSpeakerTm
#define kSpeakerTfl                            fstPlaceholder_kSpeakerTfl
#define kSpeakerTfc                            fstPlaceholder_kSpeakerTfc
#define kSpeakerTfr                            fstPlaceholder_kSpeakerTfr
#define kSpeakerTrl                            fstPlaceholder_kSpeakerTrl
#define kSpeakerTrc                            fstPlaceholder_kSpeakerTrc
#define kSpeakerTrr                            fstPlaceholder_kSpeakerTrr
#define kSpeakerLfe2                           fstPlaceholder_kSpeakerLfe2
// The SMPTE rate names are renamed too; their values, declared at the end, skip 8 and 9.
#define kVstSmpte24fps                         fstPlaceholder_kVstSmpte24fps
#define kVstSmpte25fps                         fstPlaceholder_kVstSmpte25fps
#define kVstSmpte2997fps                       fstPlaceholder_kVstSmpte2997fps
#define kVstSmpte30fps                         fstPlaceholder_kVstSmpte30fps
#define kVstSmpte2997dfps                      fstPlaceholder_kVstSmpte2997dfps
#define kVstSmpte30dfps                        fstPlaceholder_kVstSmpte30dfps
#define kVstSmpteFilm16mm                      fstPlaceholder_kVstSmpteFilm16mm
#define kVstSmpteFilm35mm                      fstPlaceholder_kVstSmpteFilm35mm
#define kVstSmpte239fps                        fstPlaceholder_kVstSmpte239fps
#define kVstSmpte249fps                        fstPlaceholder_kVstSmpte249fps
#define kVstSmpte599fps                        fstPlaceholder_kVstSmpte599fps
#define kVstSmpte60fps                         fstPlaceholder_kVstSmpte60fps
// Automation and pin flags are declared again as plain int bit masks rather than enumerators.
#define kVstAutomationWriting                  fstPlaceholder_kVstAutomationWriting
#define kVstAutomationReading                  fstPlaceholder_kVstAutomationReading
#define kVstPinIsActive                        fstPlaceholder_kVstPinIsActive
#define kVstPinIsStereo                        fstPlaceholder_kVstPinIsStereo
// Pin flags end the list of names. The two struct names that follow are renamed for their layout,
// not for a number.
#define kVstPinUseSpeaker                      fstPlaceholder_kVstPinUseSpeaker

// Renaming the two structs makes FST declare its own, shorter layouts under these names, which the
// static assertions below measure against.
#define VstSpeakerArrangement FstSpeakerArrangementWithoutSpeakers
// Only these two structs are replaced; every other FST struct is used as FST declares it.
#define VstPinProperties FstPinPropertiesWithoutReserve

#include <pluginterfaces/fst/fst.h>

#undef audioMasterIdle
#undef audioMasterPinConnected
#undef audioMasterSetTime
#undef audioMasterGetNumAutomatableParameters
#undef audioMasterGetParameterQuantization
#undef audioMasterIOChanged
#undef audioMasterNeedIdle
#undef audioMasterGetInputLatency
#undef audioMasterGetOutputLatency
#undef audioMasterGetPreviousPlug
#undef audioMasterGetNextPlug
#undef audioMasterWillReplaceOrAccumulate
#undef audioMasterGetAutomationState
#undef audioMasterOfflineStart
#undef audioMasterOfflineRead
#undef audioMasterOfflineWrite
#undef audioMasterOfflineGetCurrentPass
#undef audioMasterOfflineGetCurrentMetaPass
#undef audioMasterSetOutputSampleRate
#undef audioMasterGetOutputSpeakerArrangement
#undef audioMasterVendorSpecific
#undef audioMasterSetIcon
#undef audioMasterGetLanguage
#undef audioMasterOpenWindow
#undef audioMasterCloseWindow
#undef audioMasterGetDirectory
#undef audioMasterUpdateDisplay
#undef effEditTop
#undef effConnectInput
#undef effConnectOutput
#undef effSetBypass
#undef effGetTailSize
#undef effIdle
#undef effKeysRequired
#undef effGetNumMidiInputChannels
#undef effGetNumMidiOutputChannels
#undef kSpeakerArrStereoSurround
#undef kSpeakerArrStereoCenter
#undef kSpeakerArrStereoSide
#undef kSpeakerArrStereoCLfe
#undef kSpeakerArr30Cine
#undef kSpeakerArr30Music
#undef kSpeakerArr31Cine
#undef kSpeakerArr31Music
#undef kSpeakerArr40Cine
#undef kSpeakerArr40Music
#undef kSpeakerArr41Cine
#undef kSpeakerArr41Music
#undef kSpeakerArr50
#undef kSpeakerArr51
#undef kSpeakerArr60Cine
#undef kSpeakerArr60Music
#undef kSpeakerArr61Cine
#undef kSpeakerArr61Music
#undef kSpeakerArr70Cine
#undef kSpeakerArr70Music
#undef kSpeakerArr71Cine
#undef kSpeakerArr71Music
#undef kSpeakerArr80Cine
#undef kSpeakerArr80Music
#undef kSpeakerArr81Cine
#undef kSpeakerArr81Music
#undef kSpeakerC
#undef kSpeakerLfe
#undef kSpeakerLs
#undef kSpeakerRs
#undef kSpeakerLc
#undef kSpeakerRc
#undef kSpeakerS
#undef kSpeakerSl
#undef kSpeakerSr
#undef kSpeakerTm
#undef kSpeakerTfl
#undef kSpeakerTfc
#undef kSpeakerTfr
#undef kSpeakerTrl
#undef kSpeakerTrc
#undef kSpeakerTrr
#undef kSpeakerLfe2
#undef kVstSmpte24fps
#undef kVstSmpte25fps
#undef kVstSmpte2997fps
#undef kVstSmpte30fps
#undef kVstSmpte2997dfps
#undef kVstSmpte30dfps
#undef kVstSmpteFilm16mm
#undef kVstSmpteFilm35mm
#undef kVstSmpte239fps
#undef kVstSmpte249fps
#undef kVstSmpte599fps
#undef kVstSmpte60fps
#undef kVstAutomationWriting
#undef kVstAutomationReading
#undef kVstPinIsActive
#undef kVstPinIsStereo
#undef kVstPinUseSpeaker

#undef VstSpeakerArrangement
#undef VstPinProperties

// Declared after the #undef, so the name means this layout in JUCE's code, while FST's layout
// stays reachable under its new name for the size check.
struct VstSpeakerArrangement
{
    // type and numChannels come first, as in FST's layout. The assertion below checks only the
    // total size, so the field order must be kept by hand.
    VstInt32 type;
    VstInt32 numChannels;
    // Fixed at eight entries, so an arrangement handed to JUCE must not describe more than eight
    // speakers.
    VstSpeakerProperties speakers[8];
};

// FST's fields, then eight speakers where FST's flexible array begins.
static_assert (sizeof (VstSpeakerArrangement)
                   == sizeof (FstSpeakerArrangementWithoutSpeakers) + 8 * sizeof (VstSpeakerProperties),
               "VstSpeakerArrangement must keep FST's layout");
// Eight speakers at 112 bytes each add 896 bytes to FST's fields, the amount the assertion above
// relies on; this assertion fixes the 112.
static_assert (sizeof (VstSpeakerProperties) == 112, "VstSpeakerProperties must keep its size");

// Same pattern as the speaker arrangement: the full layout takes the name JUCE uses.
struct VstPinProperties
{
    // label, flags, arrangementType and shortLabel repeat FST's fields in FST's order, so their
    // offsets match FST's.
    char label[kVstMaxLabelLen];
    VstInt32 flags;
    VstInt32 arrangementType;
    // future must directly follow this array, because a short label of full length puts its
    // terminating zero in future[0]; the size assertion does not check this order.
    char shortLabel[kVstMaxShortLabelLen];
    // 48 bytes, the amount the assertion below adds to FST's size; changing one means changing the
    // other.
    char future[48];
};

// FST's fields, then the reserve.
static_assert (sizeof (VstPinProperties) == sizeof (FstPinPropertiesWithoutReserve) + 48,
               "VstPinProperties must keep FST's layout");

//==============================================================================
// The numbers hosts use for the names FST has placeholders for.

// Host opcodes: what the plug-in asks of the host's callback.
constexpr AudioMasterOpcodesX audioMasterIdle                        = AudioMasterOpcodesX (3);
// Each value is cast to FST's AudioMasterOpcodesX, so JUCE's code that takes that enum type
// accepts it as it would FST's own enumerators.
constexpr AudioMasterOpcodesX audioMasterPinConnected                = AudioMasterOpcodesX (4);
constexpr AudioMasterOpcodesX audioMasterSetTime                     = AudioMasterOpcodesX (9);
constexpr AudioMasterOpcodesX audioMasterGetNumAutomatableParameters = AudioMasterOpcodesX (11);
constexpr AudioMasterOpcodesX audioMasterGetParameterQuantization    = AudioMasterOpcodesX (12);
constexpr AudioMasterOpcodesX audioMasterIOChanged                   = AudioMasterOpcodesX (13);
constexpr AudioMasterOpcodesX audioMasterNeedIdle                    = AudioMasterOpcodesX (14);
constexpr AudioMasterOpcodesX audioMasterGetInputLatency             = AudioMasterOpcodesX (18);
constexpr AudioMasterOpcodesX audioMasterGetOutputLatency            = AudioMasterOpcodesX (19);
// The host numbers are not contiguous: 5 to 8, 10, 15 to 17, 23, 32 to 34 and 37 are not declared
// in this header.
constexpr AudioMasterOpcodesX audioMasterGetPreviousPlug             = AudioMasterOpcodesX (20);
constexpr AudioMasterOpcodesX audioMasterGetNextPlug                 = AudioMasterOpcodesX (21);
constexpr AudioMasterOpcodesX audioMasterWillReplaceOrAccumulate     = AudioMasterOpcodesX (22);
constexpr AudioMasterOpcodesX audioMasterGetAutomationState          = AudioMasterOpcodesX (24);
constexpr AudioMasterOpcodesX audioMasterOfflineStart                = AudioMasterOpcodesX (25);
constexpr AudioMasterOpcodesX audioMasterOfflineRead                 = AudioMasterOpcodesX (26);
constexpr AudioMasterOpcodesX audioMasterOfflineWrite                = AudioMasterOpcodesX (27);
constexpr AudioMasterOpcodesX audioMasterOfflineGetCurrentPass       = AudioMasterOpcodesX (28);
constexpr AudioMasterOpcodesX audioMasterOfflineGetCurrentMetaPass   = AudioMasterOpcodesX (29);
constexpr AudioMasterOpcodesX audioMasterSetOutputSampleRate         = AudioMasterOpcodesX (30);
constexpr AudioMasterOpcodesX audioMasterGetOutputSpeakerArrangement = AudioMasterOpcodesX (31);
constexpr AudioMasterOpcodesX audioMasterVendorSpecific              = AudioMasterOpcodesX (35);
constexpr AudioMasterOpcodesX audioMasterSetIcon                     = AudioMasterOpcodesX (36);
constexpr AudioMasterOpcodesX audioMasterGetLanguage                 = AudioMasterOpcodesX (38);
constexpr AudioMasterOpcodesX audioMasterOpenWindow                  = AudioMasterOpcodesX (39);
constexpr AudioMasterOpcodesX audioMasterCloseWindow                 = AudioMasterOpcodesX (40);
constexpr AudioMasterOpcodesX audioMasterGetDirectory                = AudioMasterOpcodesX (41);
constexpr AudioMasterOpcodesX audioMasterUpdateDisplay               = AudioMasterOpcodesX (42);

// Effect opcodes: what the host asks of the plug-in's dispatcher.
constexpr t_fstPluginOpcode effEditTop                  = t_fstPluginOpcode (20);
// Cast to t_fstPluginOpcode, the type of FST's dispatcher opcodes; this header declares only these
// nine numbers.
constexpr t_fstPluginOpcode effConnectInput             = t_fstPluginOpcode (31);
constexpr t_fstPluginOpcode effConnectOutput            = t_fstPluginOpcode (32);
constexpr t_fstPluginOpcode effSetBypass                = t_fstPluginOpcode (44);
constexpr t_fstPluginOpcode effGetTailSize              = t_fstPluginOpcode (52);
constexpr t_fstPluginOpcode effIdle                     = t_fstPluginOpcode (53);
constexpr t_fstPluginOpcode effKeysRequired             = t_fstPluginOpcode (57);
constexpr t_fstPluginOpcode effGetNumMidiInputChannels  = t_fstPluginOpcode (78);
constexpr t_fstPluginOpcode effGetNumMidiOutputChannels = t_fstPluginOpcode (79);

// Speaker arrangements.
constexpr t_fstSpeakerArrangementType kSpeakerArrStereoSurround = t_fstSpeakerArrangementType (2);
// Arrangement numbers run without gaps from 2 to 27, in the same order as the names renamed above.
constexpr t_fstSpeakerArrangementType kSpeakerArrStereoCenter   = t_fstSpeakerArrangementType (3);
constexpr t_fstSpeakerArrangementType kSpeakerArrStereoSide     = t_fstSpeakerArrangementType (4);
constexpr t_fstSpeakerArrangementType kSpeakerArrStereoCLfe     = t_fstSpeakerArrangementType (5);
constexpr t_fstSpeakerArrangementType kSpeakerArr30Cine         = t_fstSpeakerArrangementType (6);
constexpr t_fstSpeakerArrangementType kSpeakerArr30Music        = t_fstSpeakerArrangementType (7);
constexpr t_fstSpeakerArrangementType kSpeakerArr31Cine         = t_fstSpeakerArrangementType (8);
constexpr t_fstSpeakerArrangementType kSpeakerArr31Music        = t_fstSpeakerArrangementType (9);
constexpr t_fstSpeakerArrangementType kSpeakerArr40Cine         = t_fstSpeakerArrangementType (10);
constexpr t_fstSpeakerArrangementType kSpeakerArr40Music        = t_fstSpeakerArrangementType (11);
constexpr t_fstSpeakerArrangementType kSpeakerArr41Cine         = t_fstSpeakerArrangementType (12);
constexpr t_fstSpeakerArrangementType kSpeakerArr41Music        = t_fstSpeakerArrangementType (13);
constexpr t_fstSpeakerArrangementType kSpeakerArr50             = t_fstSpeakerArrangementType (14);
constexpr t_fstSpeakerArrangementType kSpeakerArr51             = t_fstSpeakerArrangementType (15);
constexpr t_fstSpeakerArrangementType kSpeakerArr60Cine         = t_fstSpeakerArrangementType (16);
constexpr t_fstSpeakerArrangementType kSpeakerArr60Music        = t_fstSpeakerArrangementType (17);
constexpr t_fstSpeakerArrangementType kSpeakerArr61Cine         = t_fstSpeakerArrangementType (18);
constexpr t_fstSpeakerArrangementType kSpeakerArr61Music        = t_fstSpeakerArrangementType (19);
constexpr t_fstSpeakerArrangementType kSpeakerArr70Cine         = t_fstSpeakerArrangementType (20);
constexpr t_fstSpeakerArrangementType kSpeakerArr70Music        = t_fstSpeakerArrangementType (21);
constexpr t_fstSpeakerArrangementType kSpeakerArr71Cine         = t_fstSpeakerArrangementType (22);
constexpr t_fstSpeakerArrangementType kSpeakerArr71Music        = t_fstSpeakerArrangementType (23);
constexpr t_fstSpeakerArrangementType kSpeakerArr80Cine         = t_fstSpeakerArrangementType (24);
constexpr t_fstSpeakerArrangementType kSpeakerArr80Music        = t_fstSpeakerArrangementType (25);
constexpr t_fstSpeakerArrangementType kSpeakerArr81Cine         = t_fstSpeakerArrangementType (26);
constexpr t_fstSpeakerArrangementType kSpeakerArr81Music        = t_fstSpeakerArrangementType (27);

// Speakers.
constexpr t_fstSpeakerArrangementType kSpeakerC    = t_fstSpeakerArrangementType (3);
// Speaker numbers run from 3 to 19 without gaps. They share both type and values with the
// arrangement numbers (kSpeakerC and kSpeakerArrStereoCenter are both 3), so the value alone does
// not tell a speaker from an arrangement.
constexpr t_fstSpeakerArrangementType kSpeakerLfe  = t_fstSpeakerArrangementType (4);
constexpr t_fstSpeakerArrangementType kSpeakerLs   = t_fstSpeakerArrangementType (5);
constexpr t_fstSpeakerArrangementType kSpeakerRs   = t_fstSpeakerArrangementType (6);
constexpr t_fstSpeakerArrangementType kSpeakerLc   = t_fstSpeakerArrangementType (7);
constexpr t_fstSpeakerArrangementType kSpeakerRc   = t_fstSpeakerArrangementType (8);
constexpr t_fstSpeakerArrangementType kSpeakerS    = t_fstSpeakerArrangementType (9);
constexpr t_fstSpeakerArrangementType kSpeakerSl   = t_fstSpeakerArrangementType (10);
constexpr t_fstSpeakerArrangementType kSpeakerSr   = t_fstSpeakerArrangementType (11);
constexpr t_fstSpeakerArrangementType kSpeakerTm   = t_fstSpeakerArrangementType (12);
constexpr t_fstSpeakerArrangementType kSpeakerTfl  = t_fstSpeakerArrangementType (13);
constexpr t_fstSpeakerArrangementType kSpeakerTfc  = t_fstSpeakerArrangementType (14);
constexpr t_fstSpeakerArrangementType kSpeakerTfr  = t_fstSpeakerArrangementType (15);
constexpr t_fstSpeakerArrangementType kSpeakerTrl  = t_fstSpeakerArrangementType (16);
constexpr t_fstSpeakerArrangementType kSpeakerTrc  = t_fstSpeakerArrangementType (17);
constexpr t_fstSpeakerArrangementType kSpeakerTrr  = t_fstSpeakerArrangementType (18);
constexpr t_fstSpeakerArrangementType kSpeakerLfe2 = t_fstSpeakerArrangementType (19);

// SMPTE frame rates of the time info.
constexpr VstSmpteFrameRate kVstSmpte24fps    = VstSmpteFrameRate (0);
// Rates 0 to 7 run without gaps; the declared values then continue at 10.
constexpr VstSmpteFrameRate kVstSmpte25fps    = VstSmpteFrameRate (1);
constexpr VstSmpteFrameRate kVstSmpte2997fps  = VstSmpteFrameRate (2);
constexpr VstSmpteFrameRate kVstSmpte30fps    = VstSmpteFrameRate (3);
constexpr VstSmpteFrameRate kVstSmpte2997dfps = VstSmpteFrameRate (4);
constexpr VstSmpteFrameRate kVstSmpte30dfps   = VstSmpteFrameRate (5);
constexpr VstSmpteFrameRate kVstSmpteFilm16mm = VstSmpteFrameRate (6);
constexpr VstSmpteFrameRate kVstSmpteFilm35mm = VstSmpteFrameRate (7);
constexpr VstSmpteFrameRate kVstSmpte239fps   = VstSmpteFrameRate (10);
constexpr VstSmpteFrameRate kVstSmpte249fps   = VstSmpteFrameRate (11);
constexpr VstSmpteFrameRate kVstSmpte599fps   = VstSmpteFrameRate (12);
constexpr VstSmpteFrameRate kVstSmpte60fps    = VstSmpteFrameRate (13);

// Time info flags.
constexpr int kVstAutomationWriting = 1 << 6;
// Bits 6 and 7, that is 64 and 128. A time-info flags word with both set reads 192, and flags &
// kVstAutomationReading tests one of them on its own.
constexpr int kVstAutomationReading = 1 << 7;

// Pin property flags.
constexpr int kVstPinIsActive   = 1 << 0;
// Bits 0 to 2. A pin that is active, stereo and uses a speaker arrangement has flags 1 | 2 | 4 =
// 7.
constexpr int kVstPinIsStereo   = 1 << 1;
constexpr int kVstPinUseSpeaker = 1 << 2;
