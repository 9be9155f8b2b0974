#pragma once
// The soak run's own resident memory, open file descriptors and threads, read from
// /proc/self. Any thread.
#include <string>

namespace quillby::soak
{
struct ResourceSample
{
    long residentKiB = 0;
    int openFiles = 0;
    int threads = 0;

    static ResourceSample now();
    std::string describe() const;
};

/** How far the figures may rise above the level measured once the run has settled. */
struct ResourceBounds
{
    long residentGrowthKiB = 64 * 1024;
    int openFilesGrowth = 8;
    int threadsGrowth = 4;

    /** Empty when 'sample' is within the bounds over 'settled'; otherwise what grew. */
    std::string excess (const ResourceSample& settled, const ResourceSample& sample) const;
};
} // namespace quillby::soak
