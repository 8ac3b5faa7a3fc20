# Warning set for the project's own code (JUCE's module sources are compiled without it).
add_library (quelmont_warnings INTERFACE)

target_compile_options (quelmont_warnings INTERFACE
    -Wall -Wextra -Wpedantic -Wshadow -Wsign-compare -Wsign-conversion
    -Wunreachable-code -Wcast-align -Wredundant-decls -Wswitch-enum
    -Wno-implicit-fallthrough -Wno-ignored-qualifiers
    $<$<CXX_COMPILER_ID:GNU>:-Wno-maybe-uninitialized>
    $<$<COMPILE_LANGUAGE:CXX>:-Woverloaded-virtual -Wreorder -Wzero-as-null-pointer-constant>)
