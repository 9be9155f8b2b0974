#pragma once
// The program's pictures, read from the "Resource" folder beside the executable.
// Message thread only (the framework's image cache is shared with painting).
#include <juce_gui_basics/juce_gui_basics.h>

/** The folder that holds the pictures: "Resource" beside the executable. With a debugger
    attached (a developer's build tree) the nearest ancestor folder of the executable that
    contains a "Resource" folder is used, falling back to the one beside the executable. */
juce::File findResourceFolder (const juce::File& executable, bool debuggerAttached);

/** The folder findResourceFolder gives for the running executable. */
juce::File getResourceFolder();

/** The PNG picture fileName in folder, through the framework's image cache; an invalid image
    when the file is missing or its extension is not ".png" (in any letter case). */
juce::Image loadImageFromFolder (const juce::File& folder, const juce::String& fileName);

/** loadImageFromFolder (getResourceFolder(), fileName). */
juce::Image loadResourceImage (const juce::String& fileName);

/** One of the program's pictures at the resolutions the resource folder holds: "<name>.png"
    and, where it is there, "<name>@2x.png" at twice its size. Drawn at its size in the pages'
    coordinates from the version that fits the scale of the drawing. Message thread only. */
class ResourcePicture
{
public:
    /** fileName names the picture at its size ("<name>.png"). */
    explicit ResourcePicture (const juce::String& fileName);

    /** The size in the pages' coordinates: the picture's at 100 %. */
    int getWidth() const noexcept { return image.getWidth(); }
    int getHeight() const noexcept { return image.getHeight(); }
    bool isValid() const noexcept { return image.isValid(); }

    /** The version for drawing at scale (physical pixels per unit): the larger one above 1. */
    const juce::Image& forScale (float scale) const noexcept;

    /** Draws the picture with its top left at x, y in the version that fits g's scale. */
    void drawAt (juce::Graphics& g, int x, int y) const;

private:
    juce::Image image, twiceTheSize;
};
