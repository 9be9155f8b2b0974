# Precompiled JUCE headers. Most of the time a translation unit of ours takes is spent
# parsing the JUCE headers it includes (juce_gui_basics alone is about 5 s under the
# sanitizers), so every target of the project with a few C++ sources precompiles them once
# (cmake/JucePrecompiled.h picks the modules the target links). Test targets precompile
# GoogleTest too.
option(QUILLBY_PCH "Precompile the JUCE headers for the project's own targets" ON)

# The fewest C++ sources a target needs before its own precompiled header pays.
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
    _quillby_targets_below(${PROJECT_SOURCE_DIR} _targets)
    foreach(_target IN LISTS _targets)
        get_target_property(_type ${_target} TYPE)
        if(NOT _type MATCHES "^(STATIC_LIBRARY|EXECUTABLE)$" OR _target MATCHES "^quillby_juce_")
            continue()
        endif()
        get_target_property(_sources ${_target} SOURCES)
        list(FILTER _sources INCLUDE REGEX "\\.cpp$")
        list(LENGTH _sources _count)
        if(_count LESS QUILLBY_PCH_MIN_SOURCES)
            continue()
        endif()
        get_target_property(_links ${_target} LINK_LIBRARIES)
        if(_links AND ("quillby_test_main" IN_LIST _links OR "GTest::gtest" IN_LIST _links))
            target_compile_definitions(${_target} PRIVATE QUILLBY_PRECOMPILE_GTEST=1)
        endif()
        target_precompile_headers(${_target} PRIVATE
            "$<$<COMPILE_LANGUAGE:CXX>:${PROJECT_SOURCE_DIR}/cmake/JucePrecompiled.h>")
    endforeach()
endfunction()
