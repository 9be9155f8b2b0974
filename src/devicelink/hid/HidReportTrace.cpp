/*
 * Builds and emits the per-report debugger trace, assembling the whole line in one std::string
 * whose capacity is fixed up front.
 */
#include "HidReportTrace.h"

#include "infra/Log.h"

#include <cstring>
#include <string>

namespace corio
{
juce::String formatReportTrace (const char* label, const std::uint8_t* bytes, std::size_t count)
{
    static constexpr char hex[] = "0123456789ABCDEF";
    // Built by hand: this runs for every report of every transfer.
    std::string text;
    // The reserve is exact: label "Rx" with 3 bytes reserves 2 + 1 + 9 = 12 characters, so
    // appending never reallocates.
    text.reserve (std::strlen (label) + 1 + count * 3);
    text += label;
    text += ' ';
    for (std::size_t i = 0; i < count; ++i)
    {
        text += hex[bytes[i] >> 4];
        text += hex[bytes[i] & 0x0F];
        text += ',';
    }
    return juce::String (text);
}

void traceReport (const char* label, const std::uint8_t* bytes, std::size_t count)
{
    infra::debugText (formatReportTrace (label, bytes, count));
}
} // namespace corio
