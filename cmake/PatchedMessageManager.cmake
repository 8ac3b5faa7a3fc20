# JUCE's juce_events compiled from a patched copy of its message manager.
#
# JUCE 7.0.5's MessageManager::Lock lets the thread that takes it go on as soon as it
# sees abortWait, which the message thread sets before it signals the lock's event: the
# thread could do its work, release the lock and destroy it (its events on its stack)
# while the message thread was still inside that signal, on memory then reused. The
# plug-in takes such locks whenever its own message thread runs, in every VST3
# component's teardown among others. With the patch the lock's owner clears the
# blocking message's owner under the message's critical section before it lets the
# message go, so the message thread has left the lock by then.
#
# Only the patched file and the module source that includes it are copied into the
# build folder, as for the plug-in wrappers (PatchedVst3Client.cmake).
include ("${CMAKE_CURRENT_LIST_DIR}/PatchModuleFile.cmake")

get_target_property (quelmont_events_sources juce_events INTERFACE_SOURCES)

quelmont_patch_module_file (
    MODULE "${JUCE_MODULES_DIR}/juce_events"
    FILE "messages/juce_MessageManager.cpp"
    # The file the patch was made for: Debian's juce-modules-source 7.0.5+ds-1.
    SHA256 "9feaf31d657baf453e393eeec1af056922af55bec8030f3be849f1273d0e3c02"
    PATCH "${CMAKE_CURRENT_LIST_DIR}/patches/juce-7.0.5-message-manager-lock.patch"
    CHECK "this JUCE's MessageManager::Lock still lets its owner destroy it while the message thread signals its event"
    SOURCES ${quelmont_events_sources}
    DESTINATION "${CMAKE_BINARY_DIR}/juce_patched_events"
    OUTPUT_VARIABLE quelmont_events_sources)

set_property (TARGET juce_events PROPERTY INTERFACE_SOURCES "${quelmont_events_sources}")
