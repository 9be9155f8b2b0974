# The JUCE modules are compiled once into one static library, quillby_juce,
# which the application, the tools, the tests and the benchmarks all link.
add_library(quillby_juce STATIC)

target_link_libraries(quillby_juce
    PRIVATE
        juce::juce_core
        juce::juce_events
        juce::juce_data_structures
        juce::juce_graphics
        juce::juce_gui_basics
        juce::juce_audio_basics
        juce::juce_audio_devices
    PUBLIC
        juce::juce_recommended_config_flags
        juce::juce_recommended_warning_flags)

target_compile_definitions(quillby_juce
    PUBLIC
        JUCE_STANDALONE_APPLICATION=1
        JUCE_DISPLAY_SPLASH_SCREEN=0
        JUCE_REPORT_APP_USAGE=0
        JUCE_WEB_BROWSER=0
        JUCE_USE_CURL=0
        JUCE_MODAL_LOOPS_PERMITTED=1
        JUCE_JACK=0
        JUCE_GLOBAL_MODULE_SETTINGS_INCLUDED=1
    INTERFACE
        $<TARGET_PROPERTY:quillby_juce,COMPILE_DEFINITIONS>)

target_include_directories(quillby_juce
    INTERFACE $<TARGET_PROPERTY:quillby_juce,INCLUDE_DIRECTORIES>)

# The modules' own link needs (X11 is loaded at run time by JUCE).
find_package(PkgConfig REQUIRED)
pkg_check_modules(QUILLBY_JUCE_DEPS REQUIRED IMPORTED_TARGET freetype2 fontconfig alsa libpng libjpeg zlib)
target_link_libraries(quillby_juce PUBLIC PkgConfig::QUILLBY_JUCE_DEPS pthread dl rt)

set_target_properties(quillby_juce PROPERTIES POSITION_INDEPENDENT_CODE ON)

# JUCE opens the X11 libraries at run time and closes them again at shut-down; linking
# them keeps them loaded, so that leak reports inside them can be attributed (and the
# suppressions for library-owned caches match) instead of showing "<unknown module>".
pkg_check_modules(QUILLBY_X11 REQUIRED x11 xext xcursor xinerama xrandr xrender)
target_link_libraries(quillby_juce PUBLIC "-Wl,--no-as-needed" ${QUILLBY_X11_LINK_LIBRARIES} "-Wl,--as-needed")
