#include "LastUsedFolder.h"

#include "infra/UserFolders.h"
#include "infra/ValueTreeTools.h"
#include "storage/AppFolders.h"

namespace lastusedfolder
{
namespace
{
    const juce::Identifier kRecordType ("PatternFolder");
    const juce::Identifier kLastFolder ("lastFolder");

    juce::File rememberedFolder()
    {
        const auto file = settingFile();
        if (! file.existsAsFile())
            return {};
        const auto tree = infra::ValueTreeTools::fileToValueTree (file);
        // Paths in settings are kept with "/" on every platform.
        const auto path = tree.hasType (kRecordType) ? tree[kLastFolder].toString().replaceCharacter ('/', juce::File::getSeparatorChar())
                                                     : juce::String();
        return juce::File::isAbsolutePath (path) ? juce::File (path) : juce::File();
    }
} // namespace

juce::File settingFile()
{
    return AppFolders::settingsFolder().getChildFile ("PatternFolder.bin");
}

juce::File startFolder()
{
    if (const auto last = rememberedFolder(); last != juce::File() && last.isDirectory())
        return last;
    if (const auto music = infra::userMusicFolder(); music.isDirectory())
        return music;
    return infra::userProfileFolder();
}

bool remember (const juce::File& folder)
{
    juce::ValueTree tree (kRecordType);
    tree.setProperty (kLastFolder, folder.getFullPathName().replaceCharacter ('\\', '/'), nullptr);
    return settingFile().getParentDirectory().createDirectory() && infra::ValueTreeTools::valueTreeToFile (tree, settingFile(), false);
}
} // namespace lastusedfolder
