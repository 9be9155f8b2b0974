#include "AtomicFile.h"

#include <cstdio>

#ifdef _WIN32
 #include <windows.h>
#endif

namespace quillby::sim
{
juce::File AtomicFile::temporaryFor (const juce::File& target)
{
    return target.getSiblingFile ("." + target.getFileName() + ".tmp");
}

bool AtomicFile::isTemporary (const juce::File& file)
{
    const auto name = file.getFileName();
    return name.startsWithChar ('.') && name.endsWith (".tmp");
}

namespace
{
    // POSIX rename() replaces the target in one step; the C runtime's rename() on Windows
    // refuses an existing target, so there the system's own replacing move does it.
    // File::moveFileTo would delete the target first.
    bool replaceInOneStep (const juce::File& from, const juce::File& to)
    {
#ifdef _WIN32
        return ::MoveFileExW (from.getFullPathName().toWideCharPointer(), to.getFullPathName().toWideCharPointer(),
                              MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)
               != FALSE;
#else
        return std::rename (from.getFullPathName().toRawUTF8(), to.getFullPathName().toRawUTF8()) == 0;
#endif
    }
} // namespace

bool AtomicFile::write (const juce::File& target, const std::vector<std::uint8_t>& bytes)
{
    const auto temporary = temporaryFor (target);
    temporary.deleteFile();
    {
        juce::FileOutputStream out (temporary);
        if (! out.openedOk())
            return false;
        const bool written = bytes.empty() || out.write (bytes.data(), bytes.size());
        out.flush(); // also syncs to disk, so the rename below never exposes unwritten data
        if (! written || out.getStatus().failed())
        {
            temporary.deleteFile();
            return false;
        }
    }
    if (! replaceInOneStep (temporary, target))
    {
        temporary.deleteFile();
        return false;
    }
    return true;
}
} // namespace quillby::sim
