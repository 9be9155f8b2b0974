/*
 * Finds the Resource folder and loads PNG files through the image cache, keyed by the file's
 * 64-bit hash. Each picture is paired with an optional double-size version, chosen by the drawing
 * scale.
 */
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

    // Climbs from the executable's own folder towards the root and returns the first Resource
    // child it finds.
    for (auto folder = executable.getParentDirectory();; folder = folder.getParentDirectory())
    {
        if (folder.getChildFile (kResourceFolderName).isDirectory())
            return folder.getChildFile (kResourceFolderName);
        // A root is its own parent, so either test ends the loop there.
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

    // A File's hashCode64 comes from its path, so a changed file at the same path is served from
    // the cache.
    const auto hash = file.hashCode64();
    auto image = juce::ImageCache::getFromHashCode (hash);
    if (image.isNull())
    {
        image = juce::ImageFileFormat::loadFrom (file);
        // A failed load is not cached, so the same file is read again on the next call.
        if (image.isValid())
            juce::ImageCache::addImageToCache (image, hash);
    }
    return image;
}

juce::Image loadResourceImage (const juce::String& fileName)
{
    return loadImageFromFolder (getResourceFolder(), fileName);
}

ResourcePicture::ResourcePicture (const juce::String& fileName)
    : image (loadResourceImage (fileName)),
      twiceTheSize (loadResourceImage (fileName.upToLastOccurrenceOf (".", false, false) + "@2x.png"))
{
    // A larger file that is not twice the size would be drawn squeezed: the small one then.
    if (twiceTheSize.getBounds() != image.getBounds() * 2)
        twiceTheSize = {};
}

const juce::Image& ResourcePicture::forScale (float scale) const noexcept
{
    // For example, at 1.5 the @2x version is used when present; at 1.0 the small one always is.
    return scale > 1.0f && twiceTheSize.isValid() ? twiceTheSize : image;
}

void ResourcePicture::drawAt (juce::Graphics& g, int x, int y) const
{
    // Both versions are drawn into the same getWidth by getHeight rectangle, so @2x only adds
    // detail.
    const auto& version = forScale (g.getInternalContext().getPhysicalPixelScaleFactor());
    if (! version.isValid())
        return;
    const juce::Graphics::ScopedSaveState state (g);
    g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);
    g.drawImage (version, juce::Rectangle<int> (x, y, getWidth(), getHeight()).toFloat());
}
