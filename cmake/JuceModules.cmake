# JUCE's modules compiled once into one static library. The plug-in targets, the
# tests and the tools all link it, so no target compiles the module sources again.
add_library (quelmont_juce STATIC)

target_link_libraries (quelmont_juce
    PRIVATE
        juce::juce_core
        juce::juce_events
        juce::juce_data_structures
        juce::juce_graphics
        juce::juce_gui_basics
        juce::juce_gui_extra
        juce::juce_audio_basics
        juce::juce_audio_formats
        juce::juce_audio_processors
    PUBLIC
        juce::juce_recommended_config_flags)

target_compile_definitions (quelmont_juce
    PUBLIC
        JUCE_WEB_BROWSER=0
        # JUCE's web streams stay unused: the version query talks to libcurl itself.
        JUCE_USE_CURL=0
        JUCE_USE_FLAC=0
        JUCE_USE_OGGVORBIS=0
        JUCE_USE_MP3AUDIOFORMAT=0
        JUCE_PLUGINHOST_VST3=1
        JUCE_PLUGINHOST_VST=1
        JUCE_DISPLAY_SPLASH_SCREEN=0
        JUCE_REPORT_APP_USAGE=0
        JUCE_MODAL_LOOPS_PERMITTED=0
        JUCE_SILENCE_XCODE_15_LINKER_WARNING=1)

# VST2 hosting (the tests load the VST2 build) compiles against our VST2 interface.
target_link_libraries (quelmont_juce PRIVATE juce_vst2_sdk)

# Debian's JUCE decodes images with the system's libpng and libjpeg, which JUCE links
# only into targets made by its own juce_add_* functions.
if (TARGET juce::pkgconfig_JUCE_IMG_LINUX_DEPS)
    target_link_libraries (quelmont_juce PUBLIC juce::pkgconfig_JUCE_IMG_LINUX_DEPS)
endif()

# Consumers see the module headers and the module-availability macros that the
# module targets attach privately above.
target_include_directories (quelmont_juce
    INTERFACE $<TARGET_PROPERTY:quelmont_juce,INCLUDE_DIRECTORIES>)
target_compile_definitions (quelmont_juce
    INTERFACE $<TARGET_PROPERTY:quelmont_juce,COMPILE_DEFINITIONS>)

set_target_properties (quelmont_juce PROPERTIES
    POSITION_INDEPENDENT_CODE TRUE
    VISIBILITY_INLINES_HIDDEN TRUE
    C_VISIBILITY_PRESET hidden
    CXX_VISIBILITY_PRESET hidden)
