#include "DesktopTrash.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace infra
{
namespace
{
/** The path as the trash's info file writes it: each byte outside the unreserved and
    path characters as %XX. */
juce::String escapedPath (const juce::String& path)
{
    const auto utf8 = path.toRawUTF8();
    juce::String escaped;
    for (auto* p = reinterpret_cast<const unsigned char*> (utf8); *p != 0; ++p)
    {
        const auto c = *p;
        if (juce::CharacterFunctions::isLetterOrDigit (static_cast<char> (c)) || juce::String ("/-_.~").containsChar (static_cast<juce::juce_wchar> (c)))
            escaped += static_cast<char> (c);
        else
            escaped += "%" + juce::String::toHexString (static_cast<int> (c)).paddedLeft ('0', 2).toUpperCase();
    }
    return escaped;
}

/** Creates info/NAME.trashinfo for a name no trashed file has, atomically, as the trash's
    rules ask (the info file is what reserves the name). */
juce::File reserveName (const juce::File& info, const juce::File& files, const juce::File& file, juce::String& name)
{
    for (int n = 1; n < 10000; ++n)
    {
        name = n == 1 ? file.getFileName()
                      : file.getFileNameWithoutExtension() + "." + juce::String (n) + file.getFileExtension();
        const auto infoFile = info.getChildFile (name + ".trashinfo");
        if (files.getChildFile (name).exists())
            continue;
        const int fd = ::open (infoFile.getFullPathName().toRawUTF8(), O_WRONLY | O_CREAT | O_EXCL, 0600);
        if (fd >= 0)
        {
            ::close (fd);
            return infoFile;
        }
        if (errno != EEXIST)
            return {};
    }
    return {};
}
} // namespace

juce::File desktopTrashFolder()
{
    const auto dataHome = juce::SystemStats::getEnvironmentVariable ("XDG_DATA_HOME", {});
    // Only an absolute path counts; anything else means the default.
    const auto base = juce::File::isAbsolutePath (dataHome) ? juce::File (dataHome)
                                                            : juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile (".local/share");
    return base.getChildFile ("Trash");
}

TrashResult moveToDesktopTrash (const juce::File& file)
{
    const auto trash = desktopTrashFolder();
    const auto files = trash.getChildFile ("files");
    const auto info = trash.getChildFile ("info");
    if (! file.existsAsFile())
        return { false, file.getFullPathName() + " does not exist" };
    if (! files.createDirectory() || ! info.createDirectory())
        return { false, "the trash folder " + trash.getFullPathName() + " cannot be created" };
    // The trash holds the user's files: only the user may look in.
    ::chmod (trash.getFullPathName().toRawUTF8(), 0700);

    juce::String name;
    const auto infoFile = reserveName (info, files, file, name);
    if (infoFile == juce::File())
        return { false, "the trash folder " + info.getFullPathName() + " cannot be written" };
    const auto text = "[Trash Info]\nPath=" + escapedPath (file.getFullPathName())
                      + "\nDeletionDate=" + juce::Time::getCurrentTime().formatted ("%Y-%m-%dT%H:%M:%S") + "\n";
    if (! infoFile.replaceWithText (text, false, false, "\n"))
    {
        infoFile.deleteFile();
        return { false, "the trash folder " + info.getFullPathName() + " cannot be written" };
    }

    // A rename on the same disk; on another disk a copy, checked, then the original goes.
    const auto target = files.getChildFile (name);
    if (file.moveFileTo (target))
        return { true, {} };
    if (file.copyFileTo (target) && target.getSize() == file.getSize() && file.deleteFile())
        return { true, {} };
    target.deleteFile();
    infoFile.deleteFile();
    return { false, "the trash folder " + files.getFullPathName() + " did not take " + file.getFileName() };
}
} // namespace infra
