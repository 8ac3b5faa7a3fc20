# The VST2 wrapper compiled from a patched copy of Debian's juce_audio_plugin_client,
# for three faults of JUCE 7.0.5's:
# - It tells the host of a change of the processor's (a program, the latency) from a
#   message it posts to the message thread. Closing the effect deletes the wrapper under
#   the message manager's lock, but lets that message go only as the lock has been
#   released and the wrapper is going: the message thread could still deliver it into the
#   wrapper being deleted. The patch cancels it while the lock holds.
# - A host's effSetBypass set the bypass parameter and told the host of it from inside
#   the host's call, where a host holding a lock around its call deadlocks. The patch sets
#   it as a value the host sets itself and tells the host through the same posted message
#   once the call has returned.
# - effGetTailSize truncated the tail to whole samples, so a tail of 184 samples at
#   44100 Hz came back as 183; the patch rounds it, as the VST3 wrapper does.
#
# As for the VST3 wrapper, only the wrapper file and the module source that includes it
# are copied into the build folder; everything else comes from the installed module.
include ("${CMAKE_CURRENT_LIST_DIR}/PatchModuleFile.cmake")

get_target_property (quelmont_vst2_client_sources juce_audio_plugin_client_VST INTERFACE_SOURCES)

quelmont_patch_module_file (
    MODULE "${JUCE_MODULES_DIR}/juce_audio_plugin_client"
    FILE "VST/juce_VST_Wrapper.cpp"
    # The file the patch was made for: Debian's juce-modules-source 7.0.5+ds-1.
    SHA256 "4399ef2ecb28b6c0b8119b08571facd090803a2209730ffef1c2efa8a2781acd"
    PATCH "${CMAKE_CURRENT_LIST_DIR}/patches/juce-7.0.5-vst2-wrapper.patch"
    CHECK "this JUCE still lets the host change message of a closed effect's wrapper go only after its lock was released, tells the host of effSetBypass inside that call and truncates the tail"
    SOURCES ${quelmont_vst2_client_sources}
    DESTINATION "${CMAKE_BINARY_DIR}/juce_patched_vst2"
    OUTPUT_VARIABLE quelmont_vst2_client_sources)

set_property (TARGET juce_audio_plugin_client_VST PROPERTY INTERFACE_SOURCES "${quelmont_vst2_client_sources}")
