# What the configure does with the VST3 client module, over a module folder of the test's.
# Run with -DSOURCE_DIR=<repository> -DMODULE=<module folder> -DSHA256=<the wrapper's>
# -DPATCH=<patch> -DSOURCES=<sources, separated by '|'> -DDESTINATION=<build folder>
# -DRESULT_DIR=<folder for sources.txt, the sources to compile, and depends.txt, what the
# configure depends on>.
cmake_minimum_required (VERSION 3.22)
include ("${SOURCE_DIR}/cmake/PatchModuleFile.cmake")

string (REPLACE "|" ";" sources "${SOURCES}")

quelmont_patch_module_file (
    MODULE "${MODULE}"
    FILE "VST3/juce_VST3_Wrapper.cpp"
    SHA256 "${SHA256}"
    PATCH "${PATCH}"
    CHECK "the fault is still there"
    SOURCES ${sources}
    DESTINATION "${DESTINATION}"
    OUTPUT_VARIABLE sources)

get_property (depends DIRECTORY PROPERTY CMAKE_CONFIGURE_DEPENDS)
file (WRITE "${RESULT_DIR}/sources.txt" "${sources}")
file (WRITE "${RESULT_DIR}/depends.txt" "${depends}")
