#include "ResourceImage.h"

#include "infra/Debugger.h"
#include "infra/ExecutablePath.h"

namespace
{
const char* const kResourceFolderName = "Resource";
}

juce::File findResourceFolder (const juce::File& executable, bool debuggerAttached)
{
    const auto besideExecutable = executable.getSiblingFile (kResourceFolderName);
    if (! debuggerAttached)
        return besideExecutable;

    for (auto folder = executable.getParentDirectory();; folder = folder.getParentDirectory())
    {
        if (folder.getChildFile (kResourceFolderName).isDirectory())
            return folder.getChildFile (kResourceFolderName);
        if (folder.isRoot() || folder.getParentDirectory() == folder)
            return besideExecutable;
    }
}

juce::File getResourceFolder()
{
    return findResourceFolder (infra::executableFile(), infra::isDebuggerAttached());
}

juce::Image loadImageFromFolder (const juce::File& folder, const juce::String& fileName)
{
    const auto file = folder.getChildFile (fileName);
    if (! file.existsAsFile() || ! file.hasFileExtension ("png"))
        return {};

    const auto hash = file.hashCode64();
    auto image = juce::ImageCache::getFromHashCode (hash);
    if (image.isNull())
    {
        image = juce::ImageFileFormat::loadFrom (file);
        if (image.isValid())
            juce::ImageCache::addImageToCache (image, hash);
    }
    return image;
}

juce::Image loadResourceImage (const juce::String& fileName)
{
    return loadImageFromFolder (getResourceFolder(), fileName);
}
