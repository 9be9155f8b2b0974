#include "AtomicFile.h"

#include <cstdio>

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
    // rename() replaces the target in one step; File::moveFileTo would delete it first.
    if (std::rename (temporary.getFullPathName().toRawUTF8(), target.getFullPathName().toRawUTF8()) != 0)
    {
        temporary.deleteFile();
        return false;
    }
    return true;
}
} // namespace quillby::sim
