# The VST3 wrapper compiled from a patched copy of Debian's juce_audio_plugin_client.
#
# JUCE 7.0.5's VST3 wrapper keeps the run loops that hosts hand its views in a multiset
# shared by every view of the process. Hosts hand all views the same run loop, and
# closing one view erased every entry of it: the plug-in left the host's event loop
# while its other editors were still open, and they froze. The patch erases one entry.
#
# The copy is made at configure time and stands in for the installed module only in the
# VST3 wrapper's sources; JUCE itself is still compiled once from the installed modules
# (quelmont_juce), and the other wrappers come from there as well.

set (quelmont_client_module "${JUCE_MODULES_DIR}/juce_audio_plugin_client")
set (quelmont_client_patch "${CMAKE_CURRENT_LIST_DIR}/patches/juce-7.0.5-vst3-shared-run-loop.patch")
set (quelmont_client_patched_file "VST3/juce_VST3_Wrapper.cpp")
# The file the patch was made for: Debian's juce-modules-source 7.0.5+ds-1.
set (quelmont_client_expected_sha256 "394b2e7f715833b8400e08b500cc1ccaf41dc1e780ab72c00e100a2c18fb4fc9")

set_property (DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
    "${quelmont_client_patch}" "${quelmont_client_module}/${quelmont_client_patched_file}")

file (SHA256 "${quelmont_client_module}/${quelmont_client_patched_file}" quelmont_client_sha256)

if (NOT quelmont_client_sha256 STREQUAL quelmont_client_expected_sha256)
    message (FATAL_ERROR
        "${quelmont_client_module}/${quelmont_client_patched_file} is not the JUCE 7.0.5 source that "
        "${quelmont_client_patch} was made for (SHA-256 ${quelmont_client_sha256}, expected "
        "${quelmont_client_expected_sha256}). Check whether this JUCE still erases every run loop "
        "entry when one view closes, then renew the patch and its SHA-256, or drop both.")
endif()

find_program (QUELMONT_PATCH_PROGRAM patch)

if (NOT QUELMONT_PATCH_PROGRAM)
    message (FATAL_ERROR "The program 'patch' is needed to build the VST3 wrapper (Debian package 'patch').")
endif()

# The patch is applied to a scratch copy of the one file; the module copy takes it over
# only when it differs, so configuring again does not rebuild the wrapper.
set (quelmont_client_scratch "${CMAKE_BINARY_DIR}/juce_patch_scratch")
set (quelmont_client_copy "${CMAKE_BINARY_DIR}/juce_patched/juce_audio_plugin_client")

file (REMOVE_RECURSE "${quelmont_client_scratch}")
file (COPY "${quelmont_client_module}/${quelmont_client_patched_file}"
      DESTINATION "${quelmont_client_scratch}/juce_audio_plugin_client/VST3")

execute_process (
    COMMAND "${QUELMONT_PATCH_PROGRAM}" --batch --forward --silent -p1 -i "${quelmont_client_patch}"
    WORKING_DIRECTORY "${quelmont_client_scratch}"
    RESULT_VARIABLE quelmont_client_patch_result
    OUTPUT_VARIABLE quelmont_client_patch_output
    ERROR_VARIABLE quelmont_client_patch_output)

if (NOT quelmont_client_patch_result EQUAL 0)
    message (FATAL_ERROR "${quelmont_client_patch} does not apply to "
                         "${quelmont_client_module}/${quelmont_client_patched_file}:\n${quelmont_client_patch_output}")
endif()

file (COPY "${quelmont_client_module}/" DESTINATION "${quelmont_client_copy}"
      PATTERN "juce_VST3_Wrapper.cpp" EXCLUDE)
file (COPY_FILE "${quelmont_client_scratch}/juce_audio_plugin_client/${quelmont_client_patched_file}"
      "${quelmont_client_copy}/${quelmont_client_patched_file}" ONLY_IF_DIFFERENT)
file (REMOVE_RECURSE "${quelmont_client_scratch}")

# The VST3 wrapper target lists the module's wrapper sources; they now come from the copy.
get_target_property (quelmont_client_sources juce_audio_plugin_client_VST3 INTERFACE_SOURCES)
set (quelmont_client_copied_sources)

foreach (source IN LISTS quelmont_client_sources)
    string (FIND "${source}" "${quelmont_client_module}/" position)

    if (NOT position EQUAL 0)
        message (FATAL_ERROR "The VST3 wrapper source ${source} lies outside ${quelmont_client_module}.")
    endif()

    string (REPLACE "${quelmont_client_module}/" "${quelmont_client_copy}/" source "${source}")
    list (APPEND quelmont_client_copied_sources "${source}")
endforeach()

set_property (TARGET juce_audio_plugin_client_VST3 PROPERTY INTERFACE_SOURCES "${quelmont_client_copied_sources}")
