/*
 * Builds time-stamped log lines and hands each one to the sink, or to standard output, under one
 * mutex so that whole lines never interleave. format, byteCount and hex only build text for line.
 */
#include "SimLog.h"

#include <chrono>
#include <cstdarg>
#include <cstdio>
#include <ctime>

namespace quillby::sim
{
SimLog::SimLog (Sink s) : sink (std::move (s)) {}

void SimLog::line (const std::string& text)
{
    // The timestamp is taken before the lock, so under contention two lines can appear slightly
    // out of time order.
    const auto now = std::chrono::system_clock::now();
    const auto seconds = std::chrono::system_clock::to_time_t (now);
    const auto millis = std::chrono::duration_cast<std::chrono::milliseconds> (now.time_since_epoch()).count() % 1000;
    std::tm local {};
#ifdef _WIN32
    ::localtime_s (&local, &seconds);
#else
    ::localtime_r (&seconds, &local);
#endif
    char prefix[32];
    std::snprintf (prefix, sizeof (prefix), "[%02d:%02d:%02d.%03d] ", local.tm_hour, local.tm_min, local.tm_sec, (int) millis);

    const std::lock_guard<std::mutex> guard (lock);
    if (sink)
    {
        sink (prefix + text);
        return;
    }
    std::fputs (prefix, stdout);
    std::fputs (text.c_str(), stdout);
    std::fputc ('\n', stdout);
    std::fflush (stdout); // someone usually watches this live, or pipes it
}

void SimLog::format (const char* fmt, ...)
{
    char buffer[1024];
    va_list args;
    va_start (args, fmt);
    // Output longer than 1023 characters is cut off; vsnprintf always terminates the buffer.
    std::vsnprintf (buffer, sizeof (buffer), fmt, args);
    va_end (args);
    line (buffer);
}

std::string SimLog::byteCount (std::size_t count)
{
    return std::to_string (count) + (count == 1 ? " byte" : " bytes");
}

std::string SimLog::hex (unsigned value)
{
    char text[16];
    // Gives at least two hex digits: 5 becomes "0x05" and 300 becomes "0x12C".
    std::snprintf (text, sizeof (text), "0x%02X", value);
    return text;
}
} // namespace quillby::sim
