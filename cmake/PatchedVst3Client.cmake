# The VST3 wrapper compiled from a patched copy of Debian's juce_audio_plugin_client.
#
# JUCE 7.0.5's VST3 wrapper keeps the run loops that hosts hand its views in a multiset
# shared by every view of the process. Hosts hand all views the same run loop, and
# closing one view erased every entry of it: the plug-in left the host's event loop
# while its other editors were still open, and they froze. The patch erases one entry.
#
# A view the host removed but keeps (Ardour, when its window closes) left the host's
# thread as the message thread with no run loop to deliver messages there; the patch
# lets the plug-in's own message thread take over until a view is attached again.
#
# The wrapper also hands the host values changed off its message thread as output
# parameter changes of the next block, with the value they had then: a value the host
# set itself meanwhile was taken back. The patch lets the host's value replace a pending
# one. A value equal to the controller's copy stays no edit (a host handing back the copy
# it stored, as Ardour does right after it chose a program), and a state the host hands
# over drops the pending ones, whose values it replaced.
#
# Telling the host of a value set it in the processor again, where it could replace a
# newer one a host call had set meanwhile: the patch sets only the controller's copy,
# through the SDK's own accessors of that field.
#
# JUCE's controller called the host back from inside the host's own calls: the reload of
# all values from setComponentState (which then answered kNotImplemented although it took
# the state, so hosts handed it over twice), and restarts asked for while the host set up
# processing. A host that holds a lock around its call and takes it again in its handler
# deadlocks (Ardour 7.3 loading a preset of its own). The patch posts every restart to the
# message thread, and setComponentState answers what happened. What a state the host hands
# the component changes is kept from the host only on the thread inside that call, so the
# plug-in's own message thread, telling the host of an earlier change meanwhile, is not
# silenced by it.
#
# A value or a restart on its way to the host on another thread could still be inside the
# host's handler when the host changed the handler or tore the controller down. The patch
# waits for those calls there, and lets none start once the controller is terminated.
#
# Only the wrapper file and the module source that includes it are copied into the build
# folder; everything else they include, and the module's other sources, come from the
# installed module. JUCE itself is still compiled once from the installed modules
# (quelmont_juce); the VST2 wrapper has a patch of its own (PatchedVst2Client.cmake).
include ("${CMAKE_CURRENT_LIST_DIR}/PatchModuleFile.cmake")

get_target_property (quelmont_client_sources juce_audio_plugin_client_VST3 INTERFACE_SOURCES)

quelmont_patch_module_file (
    MODULE "${JUCE_MODULES_DIR}/juce_audio_plugin_client"
    FILE "VST3/juce_VST3_Wrapper.cpp"
    # The file the patch was made for: Debian's juce-modules-source 7.0.5+ds-1.
    SHA256 "394b2e7f715833b8400e08b500cc1ccaf41dc1e780ab72c00e100a2c18fb4fc9"
    PATCH "${CMAKE_CURRENT_LIST_DIR}/patches/juce-7.0.5-vst3-wrapper.patch"
    CHECK "this JUCE still erases every run loop entry when one view closes, still leaves messages undelivered while a removed view is kept, still hands the host pending output values older than its own, still calls the host back from inside setComponentState, still sets the processor's value as it tells the host of it, and still lets the host tear the controller down under a call on its way to the host"
    SOURCES ${quelmont_client_sources}
    DESTINATION "${CMAKE_BINARY_DIR}/juce_patched"
    OUTPUT_VARIABLE quelmont_client_sources)

set_property (TARGET juce_audio_plugin_client_VST3 PROPERTY INTERFACE_SOURCES "${quelmont_client_sources}")
