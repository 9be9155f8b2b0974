#include "DesktopScale.h"

namespace desktopscale
{
// The framework is per-monitor aware here: each window's display scale is the desktop's.
std::optional<double> textScale()
{
    return std::nullopt;
}
} // namespace desktopscale
