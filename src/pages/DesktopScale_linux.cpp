#include "DesktopScale.h"

#include <X11/Xlib.h>
#include <X11/Xresource.h>

#include <cstdlib>
#include <memory>
#include <cstring>

namespace desktopscale
{
namespace
{
    // "Xft.dpi" is given in dots per inch; the framework's 1.0 is 96 of them.
    constexpr double kDotsPerInchAtOne = 96.0;

    struct DisplayCloser
    {
        void operator() (Display* display) const { XCloseDisplay (display); }
    };
} // namespace

std::optional<double> textScale()
{
    // A connection of our own: the resource string is the one the server held when it was
    // opened, so a desktop that changed the setting since start-up is seen.
    std::unique_ptr<Display, DisplayCloser> display (XOpenDisplay (nullptr));
    if (display == nullptr)
        return std::nullopt;

    const char* resources = XResourceManagerString (display.get());
    if (resources == nullptr)
        return std::nullopt;

    XrmInitialize();
    const XrmDatabase database = XrmGetStringDatabase (resources);
    if (database == nullptr)
        return std::nullopt;

    std::optional<double> scale;
    char* type = nullptr;
    XrmValue value {};
    if (XrmGetResource (database, "Xft.dpi", "Xft.Dpi", &type, &value) && value.addr != nullptr
        && type != nullptr && std::strcmp (type, "String") == 0)
    {
        const double dpi = std::strtod (value.addr, nullptr);
        if (dpi > 0.0)
            scale = dpi / kDotsPerInchAtOne;
    }
    XrmDestroyDatabase (database);
    return scale;
}
} // namespace desktopscale
