// Stands in front of libjpeg's jpeglib.h in the Windows build (cmake/WindowsBuild.cmake).
// libjpeg's Windows configuration declares `boolean` (unsigned char) only when <rpcndr.h>
// has not declared it already; JUCE includes jpeglib.h inside a namespace of its own after
// the Windows headers and then names that namespace's `boolean`, which would be missing.
// Declaring the same type here, unconditionally, gives the namespace its `boolean` and keeps
// the library's layout (unsigned char, as the library itself was built).
#ifndef QUILLBY_JPEGLIB_FRONT_H
#define QUILLBY_JPEGLIB_FRONT_H
#pragma GCC system_header // a library's header: #include_next is a GCC extension -Wpedantic names
typedef unsigned char boolean;
#include_next <jpeglib.h>
#endif
