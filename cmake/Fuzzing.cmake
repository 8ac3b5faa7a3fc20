# libFuzzer build, chosen with -DQUELMONT_FUZZ=ON and clang: every target is
# instrumented for coverage and checked by ASan and UBSan; the fuzz targets add
# libFuzzer's main when they link.
option (QUELMONT_FUZZ "Build the fuzz targets (clang only)" OFF)

if (QUELMONT_FUZZ)
    if (NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
        message (FATAL_ERROR "QUELMONT_FUZZ needs clang (libFuzzer)")
    endif()

    if (NOT QUELMONT_SANITIZE STREQUAL "")
        message (FATAL_ERROR "QUELMONT_FUZZ brings its own sanitizers; leave QUELMONT_SANITIZE empty")
    endif()

    add_compile_options (-fsanitize=fuzzer-no-link,address,undefined
                         -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
    add_link_options (-fsanitize=address,undefined)
endif()
