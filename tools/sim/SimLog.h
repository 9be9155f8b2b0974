#pragma once
// The simulated device's log: one line per request, answer and notable event. Lines
// get a time-of-day prefix and go to one sink (standard output in the program, a
// recorder in tests). Any thread; lines never interleave.
#include <cstddef>
#include <functional>
#include <mutex>
#include <string>

namespace quillby::sim
{
class SimLog
{
public:
    using Sink = std::function<void (const std::string&)>;

    /** Without a sink, lines go to standard output. */
    explicit SimLog (Sink sink = {});

    void line (const std::string& text);

    /** printf-style convenience. */
    void format (const char* format, ...)
#if defined(__GNUC__)
        __attribute__ ((format (printf, 2, 3)))
#endif
        ;

    /** "1 byte", "35 bytes". */
    static std::string byteCount (std::size_t count);

    /** "0x05", the way data types and bytes appear in the log. */
    static std::string hex (unsigned value);

private:
    std::mutex lock;
    Sink sink;
};
} // namespace quillby::sim
