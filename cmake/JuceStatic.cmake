# Each JUCE module is compiled exactly once, into one of four static libraries, so that
# the linker keeps the layers apart: a core library cannot call what it does not link.
#   quillby_juce_core           core, events, data structures: every library and tool links it
#   quillby_juce_audio          MIDI messages and files: the pattern conversion
#   quillby_juce_audio_devices  MIDI outputs (ALSA on Linux): the application only
#   quillby_juce_gui            graphics and components: the pages and the application only
# JUCE's module targets carry their own sources and those of every module they depend on,
# so linking juce::juce_gui_basics would compile juce_core again. Their sources are moved
# out of them below: a module target then only gives its include paths, definitions and
# system libraries, and the one library named for it compiles its sources.
# Every JUCE setting lives in quillby_juce_config, which all three carry, so that every
# translation unit sees the same JUCE configuration.
add_library(quillby_juce_config INTERFACE)
target_compile_definitions(quillby_juce_config INTERFACE
    JUCE_STANDALONE_APPLICATION=1
    JUCE_DISPLAY_SPLASH_SCREEN=0
    JUCE_REPORT_APP_USAGE=0
    JUCE_WEB_BROWSER=0
    JUCE_USE_CURL=0
    JUCE_MODAL_LOOPS_PERMITTED=1
    JUCE_JACK=0
    JUCE_GLOBAL_MODULE_SETTINGS_INCLUDED=1)
target_link_libraries(quillby_juce_config INTERFACE
    juce::juce_recommended_config_flags
    juce::juce_recommended_warning_flags)

set(QUILLBY_JUCE_MODULES juce_core juce_events juce_data_structures
                         juce_audio_basics juce_audio_devices juce_graphics juce_gui_basics)
foreach(_module IN LISTS QUILLBY_JUCE_MODULES)
    get_target_property(_sources ${_module} INTERFACE_SOURCES)
    set_target_properties(${_module} PROPERTIES
        QUILLBY_MODULE_SOURCES "${_sources}"
        INTERFACE_SOURCES "")
endforeach()

# quillby_juce_library(<name> MODULES ... [LINK ...])
# A static library of JUCE modules: it compiles the named modules' sources and no others
# (a module it depends on comes from the library in LINK). Its users get the modules'
# include paths, as system headers, and definitions (JUCE_MODULE_AVAILABLE_...).
function(quillby_juce_library name)
    cmake_parse_arguments(J "" "" "MODULES;LINK" ${ARGN})
    add_library(${name} STATIC)
    foreach(_module IN LISTS J_MODULES)
        if(NOT _module IN_LIST QUILLBY_JUCE_MODULES)
            message(FATAL_ERROR "${_module}: add it to QUILLBY_JUCE_MODULES so that its sources compile once")
        endif()
        get_target_property(_sources ${_module} QUILLBY_MODULE_SOURCES)
        target_sources(${name} PRIVATE ${_sources})
    endforeach()
    list(TRANSFORM J_MODULES PREPEND "juce::" OUTPUT_VARIABLE _module_targets)
    target_link_libraries(${name} PRIVATE ${_module_targets} PUBLIC quillby_juce_config ${J_LINK})
    target_compile_definitions(${name} INTERFACE $<TARGET_PROPERTY:${name},COMPILE_DEFINITIONS>)
    target_include_directories(${name} SYSTEM INTERFACE $<TARGET_PROPERTY:${name},INCLUDE_DIRECTORIES>)
    set_target_properties(${name} PROPERTIES POSITION_INDEPENDENT_CODE ON)
    if(QUILLBY_SANITIZE OR QUILLBY_FUZZ)
        # JUCE passes an empty block's null pointer to memcmp and memcpy with a size of 0
        # (MemoryBlock::matches, reached when a stored tree repeats an empty binary
        # property). No byte is read; the check would stop every reader of outside data.
        target_compile_options(${name} PRIVATE -fno-sanitize=nonnull-attribute)
    endif()
endfunction()

find_package(PkgConfig REQUIRED)

# The system libraries each group needs: JUCE's module metadata adds the Windows ones
# itself; on Linux they come from pkg-config.
if(WIN32)
    set(_core_system_libs)
    set(_audio_devices_system_libs)
    set(_gui_system_libs quillby_windows_image_libs)
else()
    set(_core_system_libs pthread dl rt)
    pkg_check_modules(QUILLBY_ALSA REQUIRED IMPORTED_TARGET alsa)
    set(_audio_devices_system_libs PkgConfig::QUILLBY_ALSA)
    pkg_check_modules(QUILLBY_GUI_DEPS REQUIRED IMPORTED_TARGET freetype2 fontconfig libpng libjpeg zlib)
    set(_gui_system_libs PkgConfig::QUILLBY_GUI_DEPS)
endif()

quillby_juce_library(quillby_juce_core
    MODULES juce_core juce_events juce_data_structures
    LINK ${_core_system_libs})

quillby_juce_library(quillby_juce_audio
    MODULES juce_audio_basics
    LINK quillby_juce_core)

quillby_juce_library(quillby_juce_audio_devices
    MODULES juce_audio_devices
    LINK quillby_juce_audio ${_audio_devices_system_libs})

quillby_juce_library(quillby_juce_gui
    MODULES juce_graphics juce_gui_basics
    LINK quillby_juce_core ${_gui_system_libs})

if(QUILLBY_SANITIZE OR QUILLBY_FUZZ)
    # JUCE's GIF decoder reads two bytes before its buffer the first time it fills it
    # (juce_GIFLoader.cpp, getCode: buffer[lastByteIndex - 2] while lastByteIndex is 0).
    # They are the decoder object's own bytes and are never used (the next read starts at
    # bit 16), but the bounds check stops the program, and on X11 the decoder runs at every
    # drag: the framework's drag cursor is a GIF. So the graphics module's unit alone is
    # compiled without the array bounds check; every other check stays, and our own code
    # keeps them all.
    get_target_property(_graphics_sources juce_graphics QUILLBY_MODULE_SOURCES)
    set_source_files_properties(${_graphics_sources} PROPERTIES COMPILE_OPTIONS -fno-sanitize=bounds)
endif()

# JUCE opens the X11 libraries at run time and closes them again at shut-down; linking
# them keeps them loaded, so that leak reports inside them can be attributed (and the
# suppressions for library-owned caches match) instead of showing "<unknown module>".
if(NOT WIN32)
    pkg_check_modules(QUILLBY_X11 REQUIRED x11 xext xcursor xinerama xrandr xrender)
    target_link_libraries(quillby_juce_gui PUBLIC "-Wl,--no-as-needed" ${QUILLBY_X11_LINK_LIBRARIES} "-Wl,--as-needed")
endif()

# _quillby_link_closure(<target> <out>): the libraries a target links, however indirectly
# (plain target names only; generator expressions and flags are not targets).
function(_quillby_link_closure target out)
    set(_seen "")
    set(_queue ${target})
    while(_queue)
        list(POP_FRONT _queue _current)
        if(_current IN_LIST _seen OR NOT TARGET ${_current})
            continue()
        endif()
        list(APPEND _seen ${_current})
        get_target_property(_type ${_current} TYPE)
        set(_links "")
        if(NOT _type STREQUAL "INTERFACE_LIBRARY")
            get_target_property(_links ${_current} LINK_LIBRARIES)
        endif()
        get_target_property(_interface_links ${_current} INTERFACE_LINK_LIBRARIES)
        foreach(_link IN LISTS _links _interface_links)
            if(_link AND TARGET ${_link})
                list(APPEND _queue ${_link})
            endif()
        endforeach()
    endwhile()
    set(${out} ${_seen} PARENT_SCOPE)
endfunction()

# _quillby_require_without(<library> <complaint> <target>...)
# Stops the configure step with "<target> <complaint>" when a target reaches the library
# through its link libraries, however indirectly. Targets not defined are passed over.
function(_quillby_require_without library complaint)
    foreach(target IN LISTS ARGN)
        if(NOT TARGET ${target})
            continue()
        endif()
        _quillby_link_closure(${target} _closure)
        if(library IN_LIST _closure)
            message(FATAL_ERROR "${target} ${complaint}")
        endif()
    endforeach()
endfunction()

# quillby_require_gui_free(<target>...)
# The tools and the core libraries must build without quillby_juce_gui.
function(quillby_require_gui_free)
    _quillby_require_without(quillby_juce_gui "links the GUI modules (quillby_juce_gui); it must stay GUI-free" ${ARGN})
endfunction()

# quillby_require_no_audio_devices(<target>...)
# The tools never open a MIDI port: they must build without quillby_juce_audio_devices
# (and so, on Linux, without ALSA).
function(quillby_require_no_audio_devices)
    _quillby_require_without(quillby_juce_audio_devices
        "links the MIDI device module (quillby_juce_audio_devices); it opens no MIDI port and must build without it" ${ARGN})
endfunction()
