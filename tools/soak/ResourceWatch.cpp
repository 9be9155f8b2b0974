/*
 * Reads a process's resident memory, descriptor count and thread count from its /proc folder, and
 * checks a later reading against a settled one. sampleOf parses the VmRSS line of status and
 * counts the entries of fd and task; now and of only choose the folder. excess tests each figure
 * separately and joins every overrun into one message.
 */
#include "ResourceWatch.h"

#include <dirent.h>
#include <fstream>

namespace quillby::soak
{
namespace
{
    // Names starting with a dot are skipped, which leaves out "." and "..". A folder that cannot
    // be opened counts as zero.
    int entriesIn (const char* folder)
    {
        int count = 0;
        if (DIR* dir = ::opendir (folder))
        {
            while (const dirent* entry = ::readdir (dir))
                count += entry->d_name[0] != '.' ? 1 : 0;
            ::closedir (dir);
        }
        return count;
    }
} // namespace

namespace
{
    ResourceSample sampleOf (const std::string& folder, bool ownProcess)
    {
        ResourceSample s;
        std::ifstream status (folder + "/status");
        // A line such as "VmRSS:   10240 kB" gives 10240, because stol skips the spaces after the
        // six-character label and stops at " kB". Without such a line, residentKiB stays 0.
        for (std::string line; std::getline (status, line);)
            if (line.rfind ("VmRSS:", 0) == 0)
                s.residentKiB = std::stol (line.substr (6));
        // The directory listing itself holds one descriptor open while it counts, in this
        // process.
        s.openFiles = entriesIn ((folder + "/fd").c_str()) - (ownProcess ? 1 : 0);
        s.threads = entriesIn ((folder + "/task").c_str());
        return s;
    }
} // namespace

ResourceSample ResourceSample::now()
{
    return sampleOf ("/proc/self", true);
}

ResourceSample ResourceSample::of (int processId)
{
    return sampleOf ("/proc/" + std::to_string (processId), false);
}

std::string ResourceSample::describe() const
{
    // Integer division truncates, so 1535 KiB shows as 1 MiB.
    return "RSS " + std::to_string (residentKiB / 1024) + " MiB, " + std::to_string (openFiles) + " fds, "
           + std::to_string (threads) + " threads";
}

std::string ResourceBounds::excess (const ResourceSample& settled, const ResourceSample& s) const
{
    std::string out;
    const auto add = [&out] (const std::string& text) { out += (out.empty() ? "" : "; ") + text; };
    // A figure must be strictly above settled plus its bound. With a settled 20 descriptors and
    // the default bound of 8, 28 passes and 29 is reported.
    if (s.residentKiB > settled.residentKiB + residentGrowthKiB)
        add ("resident memory grew from " + std::to_string (settled.residentKiB) + " KiB to " + std::to_string (s.residentKiB)
             + " KiB (bound +" + std::to_string (residentGrowthKiB) + " KiB)");
    if (s.openFiles > settled.openFiles + openFilesGrowth)
        add ("open descriptors grew from " + std::to_string (settled.openFiles) + " to " + std::to_string (s.openFiles)
             + " (bound +" + std::to_string (openFilesGrowth) + ")");
    if (s.threads > settled.threads + threadsGrowth)
        add ("threads grew from " + std::to_string (settled.threads) + " to " + std::to_string (s.threads) + " (bound +"
             + std::to_string (threadsGrowth) + ")");
    return out;
}
} // namespace quillby::soak
