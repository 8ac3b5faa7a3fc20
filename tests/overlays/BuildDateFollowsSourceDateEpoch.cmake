# Compiles the build date as a reproducible build does, with SOURCE_DATE_EPOCH set to
# 1000000000 (2001-09-09 01:46:40 UTC), and checks that the date it gives is that one.
# Run with -DCXX=<compiler> -DSOURCE_DIR=<repository> -DWORK_DIR=<scratch folder>.
file (MAKE_DIRECTORY "${WORK_DIR}")
set (program "${WORK_DIR}/print_build_date")

execute_process (
    COMMAND "${CMAKE_COMMAND}" -E env SOURCE_DATE_EPOCH=1000000000
            "${CXX}" -std=c++17 -I "${SOURCE_DIR}"
            "${SOURCE_DIR}/overlays/BuildDate.cpp" "${SOURCE_DIR}/tests/overlays/PrintBuildDate.cpp"
            -o "${program}"
    RESULT_VARIABLE compiled)

if (NOT compiled EQUAL 0)
    message (FATAL_ERROR "The build date did not compile: ${compiled}")
endif()

execute_process (COMMAND "${program}" OUTPUT_VARIABLE date OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE ran)

if (NOT ran EQUAL 0 OR NOT date STREQUAL "Sep 09 2001, 01:46:40")
    message (FATAL_ERROR "Build date under SOURCE_DATE_EPOCH=1000000000: \"${date}\" (exit ${ran})")
endif()
