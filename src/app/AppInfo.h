#pragma once
// The application's fixed identity; the name is also the window title and a folder
// name under the user's application-data folder.
namespace app
{
inline constexpr const char* kApplicationName = "Quillby Manager";
inline constexpr const char* kApplicationVersion = "1.1.0";
inline constexpr int kContentWidth = 835;
inline constexpr int kContentHeight = 410;
} // namespace app
