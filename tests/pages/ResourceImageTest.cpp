// Loading the program's pictures from the "Resource" folder.
#include <gtest/gtest.h>

#include "TestSupport.h"
#include "pages/ResourceImage.h"

using namespace quillby::test;

namespace
{
// Writes a solid 3 by 2 image in the given format; a failed ASSERT here ends only this helper, not
// the calling test.
void writeImage (const juce::File& file, juce::ImageFileFormat& format, juce::Colour colour)
{
    juce::Image image (juce::Image::ARGB, 3, 2, true);
    image.clear (image.getBounds(), colour);
    // FileOutputStream appends to an existing file, so the old file is removed first.
    file.deleteFile();
    juce::FileOutputStream out (file);
    ASSERT_TRUE (out.openedOk());
    ASSERT_TRUE (format.writeImageToStream (image, out));
}
} // namespace

TEST (ResourceImageTest, OnlyExistingPngFilesLoad)
{
    TempFolder folder;
    juce::PNGImageFormat png;
    juce::JPEGImageFormat jpeg;
    writeImage (folder / "lower.png", png, juce::Colours::red);
    writeImage (folder / "UPPER.PNG", png, juce::Colours::green);
    writeImage (folder / "photo.jpg", jpeg, juce::Colours::blue);
    writeImage (folder / "disguised.jpg", png, juce::Colours::blue); // PNG data, wrong name
    (folder / "sub.png").createDirectory();

    struct Case
    {
        const char* name;
        bool loads;
    };
    // Only real PNG files named .png load, whatever the case of the name; JPEG data, PNG data
    // named .jpg, a missing file and a folder named .png all give an invalid image.
    const Case cases[] = {
        { "lower.png", true }, { "UPPER.PNG", true }, { "photo.jpg", false },
        { "disguised.jpg", false }, { "missing.png", false }, { "sub.png", false },
    };
    for (const auto& tc : cases)
    {
        const auto image = loadImageFromFolder (folder.get(), tc.name);
        EXPECT_EQ (image.isValid(), tc.loads) << tc.name;
        if (tc.loads)
        {
            EXPECT_EQ (image.getBounds(), juce::Rectangle<int> (0, 0, 3, 2)) << tc.name;
        }
    }
    // The red pixel shows that the file's data was read, not only its size.
    EXPECT_EQ (loadImageFromFolder (folder.get(), "lower.png").getPixelAt (1, 1), juce::Colours::red);
}

TEST (ResourceImageTest, SecondLoadComesFromTheCache)
{
    TempFolder folder;
    juce::PNGImageFormat png;
    writeImage (folder / "cached.png", png, juce::Colours::red);
    // Same folder and same name for both loads.
    const auto first = loadImageFromFolder (folder.get(), "cached.png");
    const auto second = loadImageFromFolder (folder.get(), "cached.png");
    ASSERT_TRUE (first.isValid());
    EXPECT_EQ (first, second); // the same pixel data, not a second copy
}

TEST (ResourceImageTest, PicturesOfThePagesAreBesideTheExecutable)
{
    const auto folder = getResourceFolder();
    EXPECT_EQ (folder.getFileName(), "Resource");
    // These pictures must be found in the folder that getResourceFolder gives.
    const char* const names[] = { "folder_button.png", "HW-quillby.png", "smf_file_icon.png", "drop_area_icon.png" };
    for (const auto* name : names)
        EXPECT_TRUE (loadResourceImage (name).isValid()) << name;
}

TEST (ResourceImageTest, DeveloperBuildSearchesUpwardsForTheFolder)
{
    TempFolder root;
    // Only the parent folder tree/build/bin is created; the file app itself never exists.
    const auto executable = root / "tree/build/bin/app";
    ASSERT_TRUE (executable.getParentDirectory().createDirectory());

    // No ancestor holds one: the folder beside the executable.
    EXPECT_EQ (findResourceFolder (executable, true), root / "tree/build/bin/Resource");
    // With false, the folder beside the executable is used even when an ancestor holds a Resource
    // folder, as the next checks show.
    EXPECT_EQ (findResourceFolder (executable, false), root / "tree/build/bin/Resource");

    ASSERT_TRUE ((root / "tree/Resource").createDirectory());
    // With true, tree/Resource, found two levels above bin, is returned.
    EXPECT_EQ (findResourceFolder (executable, true), root / "tree/Resource");
    EXPECT_EQ (findResourceFolder (executable, false), root / "tree/build/bin/Resource");

    // The nearest one wins.
    ASSERT_TRUE ((root / "tree/build/Resource").createDirectory());
    // tree/build/Resource is one level nearer to bin than tree/Resource, so the upward search
    // finds it first.
    EXPECT_EQ (findResourceFolder (executable, true), root / "tree/build/Resource");
}
