// The freedesktop trash: what a desktop needs to list and restore a trashed file.
#include <gtest/gtest.h>

#include "TestSupport.h"
#include "infra/DesktopTrash.h"
#include "infra/Environment.h"

using quillby::test::TempFolder;

namespace
{
/** Points XDG_DATA_HOME elsewhere for one test. */
class ScopedDataHome
{
public:
    // Saves the current value, empty when the variable is unset. The destructor writes that saved
    // text back, so an unset variable comes back as an empty one.
    explicit ScopedDataHome (const juce::String& value)
        : previous (juce::SystemStats::getEnvironmentVariable ("XDG_DATA_HOME", {}))
    {
        infra::setEnvironmentVariable ("XDG_DATA_HOME", value.toStdString());
    }
    ~ScopedDataHome() { infra::setEnvironmentVariable ("XDG_DATA_HOME", previous.toStdString()); }

private:
    const juce::String previous;
};
} // namespace

// With XDG_DATA_HOME at tmp/data the trash is data/Trash, which keeps the moved file under files
// and its record under info.
TEST (DesktopTrash, AFileGoesUnderFilesWithItsOriginalPathAndTimeInInfo)
{
    TempFolder tmp;
    const ScopedDataHome dataHome ((tmp / "data").getFullPathName());
    const auto folder = tmp / "my songs";
    ASSERT_TRUE (folder.createDirectory());
    const auto trash = (tmp / "data").getChildFile ("Trash");
    EXPECT_EQ (infra::desktopTrashFolder(), trash);

    // The same name twice: the second is numbered, neither replaces the other.
    for (const char* content : { "first", "second" })
    {
        const auto file = folder.getChildFile (juce::String::fromUTF8 ("caf\xc3\xa9 #1.prj"));
        ASSERT_TRUE (file.replaceWithText (content));
        const auto result = infra::moveToDesktopTrash (file);
        ASSERT_TRUE (result.moved) << result.problem;
        EXPECT_FALSE (file.exists());
    }
    const auto first = trash.getChildFile ("files").getChildFile (juce::String::fromUTF8 ("caf\xc3\xa9 #1.prj"));
    // The second file with the same name gets ".2" before its extension instead of replacing the
    // first.
    const auto second = trash.getChildFile ("files").getChildFile (juce::String::fromUTF8 ("caf\xc3\xa9 #1.2.prj"));
    EXPECT_EQ (first.loadFileAsString(), "first");
    EXPECT_EQ (second.loadFileAsString(), "second");

    // The record is named after the trashed file plus .trashinfo; the numbered file gets a record
    // of its own as well.
    const auto info = trash.getChildFile ("info").getChildFile (juce::String::fromUTF8 ("caf\xc3\xa9 #1.prj.trashinfo"));
    juce::StringArray lines;
    lines.addLines (info.loadFileAsString());
    ASSERT_GE (lines.size(), 3) << info.getFullPathName();
    EXPECT_EQ (lines[0], "[Trash Info]");
    // The original path is percent-encoded: spaces, the '#' and the non-ASCII bytes of the name
    // become escapes, as the expected text spells out.
    EXPECT_EQ (lines[1], "Path=" + folder.getFullPathName().replace (" ", "%20") + "/caf%C3%A9%20%231.prj");
    EXPECT_TRUE (lines[2].startsWith ("DeletionDate=" + juce::Time::getCurrentTime().formatted ("%Y-%m-%dT"))) << lines[2];
    // Matching the sample's length rules out fractions of seconds and any zone suffix after the
    // time.
    EXPECT_EQ (lines[2].length(), juce::String ("DeletionDate=2026-12-13T23:30:00").length());
    EXPECT_TRUE (trash.getChildFile ("info").getChildFile (second.getFileName() + ".trashinfo").existsAsFile());
}

// The data home lies under a plain file, so the trash cannot be created; the result must name that
// file's path, and the original file must stay untouched.
TEST (DesktopTrash, ATrashThatCannotBeMadeLeavesTheFileAndSaysWhere)
{
    TempFolder tmp;
    const auto blocker = tmp / "not a folder";
    ASSERT_TRUE (blocker.replaceWithText ("x"));
    const ScopedDataHome dataHome (blocker.getChildFile ("data").getFullPathName());
    const auto file = tmp / "song.prj";
    ASSERT_TRUE (file.replaceWithText ("keep me"));

    const auto result = infra::moveToDesktopTrash (file);
    EXPECT_FALSE (result.moved);
    EXPECT_TRUE (result.problem.contains (blocker.getFullPathName())) << result.problem;
    EXPECT_EQ (file.loadFileAsString(), "keep me");
}

// A relative XDG_DATA_HOME is ignored in favour of .local/share/Trash in the home folder.
TEST (DesktopTrash, ARelativeDataHomeMeansTheDefault)
{
    const ScopedDataHome dataHome ("relative/path");
    EXPECT_EQ (infra::desktopTrashFolder(),
               juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile (".local/share/Trash"));
}
