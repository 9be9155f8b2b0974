# Precompiled JUCE headers. Most of the time a translation unit of ours takes is spent
# parsing the JUCE headers it includes (juce_gui_basics alone is about 5 s under the
# sanitizers), so every target of the project with a few C++ sources compiles with the
# headers of cmake/JucePrecompiled.h precompiled (it picks the modules the target links).
# Test targets precompile GoogleTest too.
#
# With GCC, one precompiled header serves every target of the same kind: the JUCE
# libraries it reaches (core, audio, audio devices, GUI) and whether it is a test. It is
# built by a host target, quillby_pch_<kind>, that the others reuse. Clang checks the
# command line's macros against the header's more strictly, so there each target
# precompiles its own.
option(QUILLBY_PCH "Precompile the JUCE headers for the project's own targets" ON)

# The fewest C++ sources a target needs before precompiled headers pay.
set(QUILLBY_PCH_MIN_SOURCES 3)

function(_quillby_targets_below dir out)
    get_property(_targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
    get_property(_subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
    foreach(_sub IN LISTS _subdirs)
        _quillby_targets_below(${_sub} _more)
        list(APPEND _targets ${_more})
    endforeach()
    set(${out} ${_targets} PARENT_SCOPE)
endfunction()

# quillby_precompile_juce_everywhere(): call once, after every target is defined.
function(quillby_precompile_juce_everywhere)
    if(NOT QUILLBY_PCH)
        return()
    endif()
    set(_header "$<$<COMPILE_LANGUAGE:CXX>:${PROJECT_SOURCE_DIR}/cmake/JucePrecompiled.h>")
    set(_share OFF)
    if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
        set(_share ON)
    endif()
    _quillby_targets_below(${PROJECT_SOURCE_DIR} _targets)
    foreach(_target IN LISTS _targets)
        get_target_property(_type ${_target} TYPE)
        if(NOT _type MATCHES "^(STATIC_LIBRARY|EXECUTABLE)$" OR _target MATCHES "^quillby_(juce|pch)_")
            continue()
        endif()
        get_target_property(_sources ${_target} SOURCES)
        list(FILTER _sources INCLUDE REGEX "\\.cpp$")
        list(LENGTH _sources _count)
        if(_count LESS QUILLBY_PCH_MIN_SOURCES)
            continue()
        endif()

        _quillby_link_closure(${_target} _closure)
        set(_kind "core")
        set(_juce quillby_juce_core)
        if("quillby_juce_audio" IN_LIST _closure)
            string(APPEND _kind "_audio")
            list(APPEND _juce quillby_juce_audio)
        endif()
        if("quillby_juce_audio_devices" IN_LIST _closure)
            string(APPEND _kind "_devices")
            list(APPEND _juce quillby_juce_audio_devices)
        endif()
        if("quillby_juce_gui" IN_LIST _closure)
            string(APPEND _kind "_gui")
            list(APPEND _juce quillby_juce_gui)
        endif()
        set(_test OFF)
        if("quillby_test_main" IN_LIST _closure)
            set(_test ON)
            string(APPEND _kind "_test")
            target_compile_definitions(${_target} PRIVATE QUILLBY_PRECOMPILE_GTEST=1)
        endif()

        if(NOT _share)
            target_precompile_headers(${_target} PRIVATE ${_header})
            continue()
        endif()
        set(_host quillby_pch_${_kind})
        if(NOT TARGET ${_host})
            add_library(${_host} STATIC ${PROJECT_SOURCE_DIR}/cmake/PrecompiledHost.cpp)
            target_link_libraries(${_host} PRIVATE ${_juce})
            if(_test)
                # The test folder's GoogleTest targets are not seen from here.
                if(NOT TARGET GTest::gtest)
                    find_package(GTest REQUIRED)
                endif()
                target_link_libraries(${_host} PRIVATE GTest::gtest GTest::gmock)
                target_compile_definitions(${_host} PRIVATE QUILLBY_PRECOMPILE_GTEST=1)
            endif()
            target_precompile_headers(${_host} PRIVATE ${_header})
        endif()
        target_precompile_headers(${_target} REUSE_FROM ${_host})
    endforeach()
endfunction()
