/*
 * Locates the folder of copies kept before a delete, lists the readable ones newest first with the
 * name stored inside each file, and prunes the list. keepNewest relies on the order that entries()
 * produces.
 */
#include "RecoveryFolder.h"

#include "AppFolders.h"
#include "ItemFileFormat.h"
#include "infra/UserFolders.h"

juce::File RecoveryFolder::location()
{
#if JUCE_LINUX
    const auto dataHome = juce::SystemStats::getEnvironmentVariable ("XDG_DATA_HOME", {});
    // Only an absolute path counts; anything else means the default.
    const auto base = juce::File::isAbsolutePath (dataHome) ? juce::File (dataHome) : infra::userProfileFolder().getChildFile (".local/share");
    return base.getChildFile ("quillby-manager").getChildFile ("recovered");
#else
    return AppFolders::settingsFolder().getChildFile ("recovered");
#endif
}

juce::Array<RecoveryFolder::Entry> RecoveryFolder::entries()
{
    juce::Array<Entry> found;
    for (const auto& file : location().findChildFiles (juce::File::findFiles, false, "*.prj;*.chs"))
    {
        juce::MemoryBlock block;
        // A file shorter than one block is skipped. It is therefore not listed, and keepNewest
        // never deletes it.
        if (! ItemFileFormat::readWholeBlockAt (file, 0, block))
            continue;
        // The name is read from the 33-byte field at kNameOffset of the first block.
        const auto name = ItemFileFormat::readNameField (static_cast<const char*> (block.getData()) + ItemFileFormat::kNameOffset,
                                                         ItemFileFormat::kNameFieldSize, ItemFileFormat::kNameFieldSize);
        // The file's last modification time serves as the time the copy was kept. The ".prj"
        // extension marks a project.
        found.add ({ file, name, file.hasFileExtension (".prj"), file.getLastModificationTime() });
    }
    std::stable_sort (found.begin(), found.end(), [] (const Entry& a, const Entry& b) {
        // Newer copies come first. Copies with equal times are ordered by file name, descending.
        return a.kept != b.kept ? a.kept > b.kept : a.file.getFileName() > b.file.getFileName();
    });
    return found;
}

void RecoveryFolder::keepNewest (int count)
{
    const auto all = entries();
    // jmax turns a negative count into 0, which deletes every listed copy. A count at or above the
    // number of copies deletes nothing.
    for (int i = juce::jmax (0, count); i < all.size(); ++i)
        all.getReference (i).file.deleteFile();
}
