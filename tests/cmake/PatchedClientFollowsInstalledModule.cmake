# The patched VST3 wrapper over a small module of the test's own, shaped like JUCE's client
# module: the wrapper, the source that includes it, another wrapper's source and a
# utility header. Checks that the configure stops when the wrapper is not the one the patch
# was made for; that only the wrapper and its including source are compiled from copies,
# whose includes of the module resolve to the installed files, so a change to any other file
# reaches the next build without a configure; and that configuring again rewrites nothing.
# Run with -DCXX=<compiler> -DSOURCE_DIR=<repository> -DWORK_DIR=<scratch folder>.
cmake_minimum_required (VERSION 3.22)

set (module "${WORK_DIR}/modules/juce_audio_plugin_client")
set (destination "${WORK_DIR}/build/juce_patched")
set (copies "${destination}/juce_audio_plugin_client")
set (patch "${WORK_DIR}/run-loop.patch")

file (REMOVE_RECURSE "${WORK_DIR}")

file (WRITE "${module}/juce_audio_plugin_client_VST3.cpp" [=[
#include "VST3/juce_VST3_Wrapper.cpp"
]=])
file (WRITE "${module}/juce_audio_plugin_client_VST2.cpp" [=[
#include "utility/juce_Names.h"
const char* otherWrapper() { return "vst2"; }
]=])
file (WRITE "${module}/utility/juce_Names.h" [=[
static const char* moduleVersion = "7.0.5";
]=])
file (WRITE "${module}/VST3/juce_VST3_Wrapper.cpp" [=[
#include <cstdio>
#include "../utility/juce_Names.h"

const char* otherWrapper();
static const char* runLoops = "all erased";

int main()
{
    std::printf ("%s %s %s\n", runLoops, moduleVersion, otherWrapper());
}
]=])
file (WRITE "${patch}" [=[
--- a/juce_audio_plugin_client/VST3/juce_VST3_Wrapper.cpp
+++ b/juce_audio_plugin_client/VST3/juce_VST3_Wrapper.cpp
@@ -2,7 +2,7 @@
 #include "../utility/juce_Names.h"
 
 const char* otherWrapper();
-static const char* runLoops = "all erased";
+static const char* runLoops = "one erased";
 
 int main()
 {
]=])

file (SHA256 "${module}/VST3/juce_VST3_Wrapper.cpp" wrapper_sha256)
set (installed_sources "${module}/juce_audio_plugin_client_VST2.cpp" "${module}/juce_audio_plugin_client_VST3.cpp")

# Runs the configure's part over the module, which `expected_result` says "succeeds" or
# "fails". Gives its messages, and the sources it compiles and the files it depends on.
function (configure_client sources expected_result out_output out_sources out_depends)
    string (REPLACE ";" "|" sources "${sources}")
    file (REMOVE "${WORK_DIR}/sources.txt" "${WORK_DIR}/depends.txt")
    execute_process (
        COMMAND "${CMAKE_COMMAND}" "-DSOURCE_DIR=${SOURCE_DIR}" "-DMODULE=${module}" "-DSHA256=${wrapper_sha256}"
                "-DPATCH=${patch}" "-DSOURCES=${sources}" "-DDESTINATION=${destination}" "-DRESULT_DIR=${WORK_DIR}"
                -P "${SOURCE_DIR}/tests/cmake/ConfigureFakeClient.cmake"
        RESULT_VARIABLE result
        OUTPUT_VARIABLE output
        ERROR_VARIABLE output)

    if (result EQUAL 0)
        set (ended succeeds)
    else()
        set (ended fails)
    endif()

    if (NOT ended STREQUAL expected_result)
        message (FATAL_ERROR "The configure ${ended}, expected it ${expected_result}:\n${output}")
    endif()

    # The message as one line, as CMake wraps it.
    string (REGEX REPLACE "[ \n]+" " " output "${output}")
    set (${out_output} "${output}" PARENT_SCOPE)

    if (result EQUAL 0)
        file (READ "${WORK_DIR}/sources.txt" compiled)
        file (READ "${WORK_DIR}/depends.txt" depends)
        set (${out_sources} "${compiled}" PARENT_SCOPE)
        set (${out_depends} "${depends}" PARENT_SCOPE)
    endif()
endfunction()

function (build_and_run sources expected_output)
    execute_process (COMMAND "${CXX}" -std=c++17 ${sources} -o "${WORK_DIR}/client" RESULT_VARIABLE compiled)

    if (NOT compiled EQUAL 0)
        message (FATAL_ERROR "The client did not compile from ${sources}: ${compiled}")
    endif()

    execute_process (COMMAND "${WORK_DIR}/client" OUTPUT_VARIABLE output OUTPUT_STRIP_TRAILING_WHITESPACE)

    if (NOT output STREQUAL expected_output)
        message (FATAL_ERROR "The client printed \"${output}\", expected \"${expected_output}\"")
    endif()
endfunction()

# A build folder of an earlier layout holds a copy of the whole module, older than the installed one.
file (WRITE "${copies}/utility/juce_Names.h" "static const char* moduleVersion = \"7.0.4\";\n")
file (WRITE "${copies}/juce_audio_plugin_client_VST2.cpp" "const char* otherWrapper() { return \"old\"; }\n")

configure_client ("${installed_sources}" succeeds output sources depends)

foreach (source IN LISTS sources)
    if (source STREQUAL "${copies}/juce_audio_plugin_client_VST3.cpp")
        continue()
    endif()

    if (NOT source IN_LIST installed_sources)
        message (FATAL_ERROR "${source} is compiled in place of the installed module's sources: ${sources}")
    endif()
endforeach()

list (LENGTH sources source_count)

if (NOT source_count EQUAL 2)
    message (FATAL_ERROR "The client compiles ${sources}")
endif()

foreach (file IN ITEMS "${patch}" "${module}/VST3/juce_VST3_Wrapper.cpp" ${installed_sources})
    if (NOT file IN_LIST depends)
        message (FATAL_ERROR "The configure does not depend on ${file}: ${depends}")
    endif()
endforeach()

file (GLOB_RECURSE copied RELATIVE "${destination}" "${destination}/*")
list (SORT copied)

if (NOT copied STREQUAL "juce_audio_plugin_client/VST3/juce_VST3_Wrapper.cpp;juce_audio_plugin_client/juce_audio_plugin_client_VST3.cpp")
    message (FATAL_ERROR "The build folder holds more of the module than the patched wrapper: ${copied}")
endif()

build_and_run ("${sources}" "one erased 7.0.5 vst2")

# A module update reaches the next build without a configure.
file (WRITE "${module}/utility/juce_Names.h" "static const char* moduleVersion = \"7.0.6\";\n")
file (WRITE "${module}/juce_audio_plugin_client_VST2.cpp" [=[
const char* otherWrapper() { return "vst2 updated"; }
]=])
build_and_run ("${sources}" "one erased 7.0.6 vst2 updated")

# Configuring again leaves the copies as they are, so nothing is rebuilt.
foreach (copy IN ITEMS "${copies}/juce_audio_plugin_client_VST3.cpp" "${copies}/VST3/juce_VST3_Wrapper.cpp")
    execute_process (COMMAND touch -d @1000000000 "${copy}" COMMAND_ERROR_IS_FATAL ANY)
endforeach()

configure_client ("${installed_sources}" succeeds output sources depends)

foreach (copy IN ITEMS "${copies}/juce_audio_plugin_client_VST3.cpp" "${copies}/VST3/juce_VST3_Wrapper.cpp")
    file (TIMESTAMP "${copy}" written "%s" UTC)

    if (NOT written STREQUAL "1000000000")
        message (FATAL_ERROR "Configuring again rewrote ${copy}")
    endif()
endforeach()

# No source compiles the wrapper: the patch would be left out of the build.
configure_client ("${module}/juce_audio_plugin_client_VST2.cpp" fails output sources depends)

if (NOT output MATCHES "None of the sources of .* includes VST3/juce_VST3_Wrapper.cpp")
    message (FATAL_ERROR "The configure without the wrapper's source stopped with:\n${output}")
endif()

# An installed wrapper that is not the one the patch was made for.
file (APPEND "${module}/VST3/juce_VST3_Wrapper.cpp" "// a later release\n")
configure_client ("${installed_sources}" fails output sources depends)

if (NOT output MATCHES "VST3/juce_VST3_Wrapper.cpp is not the source that .*run-loop.patch was made for .*expected ${wrapper_sha256}")
    message (FATAL_ERROR "The configure over another wrapper stopped with:\n${output}")
endif()
