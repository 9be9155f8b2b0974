/*
 * Creates folders and files together with their missing ancestors, treating a name with a dot as a
 * file and one without as a folder. It also moves files into folders it creates.
 */
#include "FileTools.h"

#include "Log.h"

namespace infra
{
namespace
{
    // Where the path is a bare drive on Windows ("C:"), a filesystem root stands here.
    bool isBareRoot (const juce::File& dir)
    {
        // "C:" ends in a colon, and "/" is its own parent, so both count as roots.
        const auto path = dir.getFullPathName();
        if (path.endsWithChar (':'))
            return true;
        return path.isNotEmpty() && dir.getParentDirectory() == dir;
    }
} // namespace

bool FileTools::createParents (const juce::File& dir)
{
    if (isBareRoot (dir))
        return false;
    if (! QVT_ASSERT (dir.getFullPathName().isNotEmpty()))
        return false;

    const auto parent = dir.getParentDirectory();
    // Ancestors are made from the top down through the recursion; its result goes unchecked, since
    // the final createDirectory reports failure.
    if (parent.getFullPathName().isEmpty() || ! parent.exists())
        if (parent != dir)
            createParents (parent);

    return dir.createDirectory().wasOk();
}

bool FileTools::createAnyhow (const juce::File& file, bool)
{
    const auto parent = file.getParentDirectory();
    if (parent.getFullPathName().isEmpty() || ! parent.exists())
        if (! createParents (parent))
            return false;

    // "notes.txt" becomes an empty file and "Logs" becomes a folder.
    if (! file.getFileName().containsChar ('.'))
        return file.createDirectory().wasOk();

    if (file.exists() && ! file.isDirectory())
        file.deleteFile();
    return file.create().wasOk();
}

bool FileTools::moveAnyhow (const juce::File& dst, const juce::File& src)
{
    const auto parent = dst.getParentDirectory();
    if (parent.getFullPathName().isEmpty() || ! parent.exists())
        if (! createParents (parent))
            return false;

    return src.moveFileTo (dst);
}
} // namespace infra
