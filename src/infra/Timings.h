#pragma once
// The waits a subsystem keeps (a poll, a linger), one small struct per subsystem with the
// product's values as its defaults. The program only reads them; tests shorten them with
// use() before the objects that read them start, and put the defaults back afterwards.
#include <mutex>

namespace infra
{
template <typename Values>
class Timings
{
public:
    /** The values in force. Any thread. */
    static Values current()
    {
        const std::lock_guard<std::mutex> guard (lock());
        return values();
    }

    /** Replaces the values in force; Values{} brings the product's back. Tests only. */
    static void use (const Values& replacement)
    {
        const std::lock_guard<std::mutex> guard (lock());
        values() = replacement;
    }

private:
    static std::mutex& lock()
    {
        static std::mutex m;
        return m;
    }
    static Values& values()
    {
        static Values v;
        return v;
    }
};
} // namespace infra
