# What the MinGW-w64 cross build for Windows needs beyond the common settings, in one
# place. Included from the top-level CMakeLists.txt when the target system is Windows.
if(NOT WIN32)
    return()
endif()

# The image libraries JUCE's graphics link (Debian removes JUCE's bundled copies and has no
# MinGW build of them): built by scripts/windows-deps.sh into this folder.
set(QUILLBY_WINDOWS_DEPS "$ENV{HOME}/.cache/quillby-windows-deps" CACHE PATH
    "Prefix holding the MinGW builds of libpng and libjpeg (scripts/windows-deps.sh)")
if(NOT EXISTS "${QUILLBY_WINDOWS_DEPS}/include/png.h" OR NOT EXISTS "${QUILLBY_WINDOWS_DEPS}/include/jpegint.h")
    message(FATAL_ERROR "No MinGW libpng/libjpeg in ${QUILLBY_WINDOWS_DEPS}: run scripts/windows-deps.sh first")
endif()

add_library(quillby_windows_image_libs INTERFACE)
# jpegint.h sits there too: JUCE's JPEG loader includes the library's internal header.
# cmake/mingw comes first: its jpeglib.h declares libjpeg's `boolean` where JUCE needs it.
target_include_directories(quillby_windows_image_libs INTERFACE
    ${CMAKE_CURRENT_LIST_DIR}/mingw ${QUILLBY_WINDOWS_DEPS}/include)
target_link_libraries(quillby_windows_image_libs INTERFACE
    ${QUILLBY_WINDOWS_DEPS}/lib/libpng16.a ${QUILLBY_WINDOWS_DEPS}/lib/libjpeg.a z)

# Windows 7 is the oldest system served; JUCE's headers pick their API set from these.
add_compile_definitions(_WIN32_WINNT=0x0601 WINVER=0x0601
    # JUCE 7.0.5's DirectWrite font code uses interfaces MinGW's headers lack; GDI fonts
    # draw the same texts.
    JUCE_USE_DIRECTWRITE=0
    # Unicode entry points, as JUCE and the HID/SetupAPI code expect.
    UNICODE _UNICODE)

# The JUCE translation units exceed the COFF section limit of 2^16.
add_compile_options(-Wa,-mbig-obj)

# Static runtime (libstdc++, libgcc, winpthread): the programs run without DLLs beside them.
add_link_options(-static -static-libgcc -static-libstdc++)

# GoogleTest has no MinGW package; Debian's googletest package carries its sources.
if(QUILLBY_TESTS AND NOT TARGET GTest::gtest)
    set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
    set(gtest_disable_pthreads OFF CACHE BOOL "" FORCE)
    # Its own CMake file defines GTest::gtest and GTest::gmock, as find_package would.
    add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
endif()
