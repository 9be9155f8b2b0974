#pragma once
// Resident memory, open file descriptors and threads of the soak run itself or of a
// process it started, read from /proc. Any thread.
#include <string>

namespace quillby::soak
{
struct ResourceSample
{
    long residentKiB = 0;
    int openFiles = 0;
    int threads = 0;

    static ResourceSample now();
    /** The figures of another process (the window soak's application). */
    static ResourceSample of (int processId);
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
