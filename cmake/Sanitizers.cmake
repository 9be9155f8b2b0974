# Sanitizer flags apply to every target of the tree, JUCE included, so that
# container overflows and races inside callbacks are seen end to end.
if(QUILLBY_SANITIZE AND QUILLBY_TSAN)
    message(FATAL_ERROR "QUILLBY_SANITIZE and QUILLBY_TSAN cannot be combined")
endif()

if(QUILLBY_SANITIZE)
    set(_san "-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined")
    string(APPEND CMAKE_C_FLAGS " ${_san}")
    string(APPEND CMAKE_CXX_FLAGS " ${_san}")
    string(APPEND CMAKE_EXE_LINKER_FLAGS " -fsanitize=address,undefined")
    string(APPEND CMAKE_SHARED_LINKER_FLAGS " -fsanitize=address,undefined")
endif()

if(QUILLBY_TSAN)
    set(_san "-fsanitize=thread -fno-omit-frame-pointer")
    string(APPEND CMAKE_C_FLAGS " ${_san}")
    string(APPEND CMAKE_CXX_FLAGS " ${_san}")
    string(APPEND CMAKE_EXE_LINKER_FLAGS " -fsanitize=thread")
    string(APPEND CMAKE_SHARED_LINKER_FLAGS " -fsanitize=thread")
endif()

# Fuzzing: every library is instrumented for coverage; the *_fuzz executables link the
# fuzzer's own main (see fuzz/CMakeLists.txt). Needs clang.
if(QUILLBY_FUZZ)
    if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
        message(FATAL_ERROR "QUILLBY_FUZZ needs clang: configure with -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_C_COMPILER=clang")
    endif()
    set(_san "-fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined")
    string(APPEND CMAKE_C_FLAGS " ${_san}")
    string(APPEND CMAKE_CXX_FLAGS " ${_san}")
    string(APPEND CMAKE_EXE_LINKER_FLAGS " -fsanitize=address,undefined")
endif()
