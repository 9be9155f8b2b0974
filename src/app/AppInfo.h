#pragma once
// The application's fixed identity; the name is also the window title and a folder
// name under the user's application-data folder.
namespace app
{
inline constexpr const char* kApplicationName = "Quillby Manager";
inline constexpr const char* kApplicationVersion = QUILLBY_VERSION_TEXT; // the project version, from CMake
inline constexpr int kContentWidth = 835;
inline constexpr int kContentHeight = 410;
} // namespace app
