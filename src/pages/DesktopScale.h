#pragma once
// What the desktop asks for beyond the framework's own display scale. One implementation
// per platform (DesktopScale_<platform>.cpp). Message thread only.
#include <optional>

namespace desktopscale
{
/** The scale the user set for text on the desktop, as a factor (1.0 for 96 dpi), where the
    platform keeps one the framework does not follow: the X resources' "Xft.dpi", read
    anew from the display at each call. Nothing where there is no such setting, or where the
    framework follows the desktop by itself (Windows, per monitor). */
std::optional<double> textScale();
} // namespace desktopscale
