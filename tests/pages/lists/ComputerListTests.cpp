// The computer-side lists, loaded from real files: which files are listed, the row
// fields, name limits, natural sorting and painting.
#include <gtest/gtest.h>

#include "ListModelTest.h"
#include "pages/lists/PcChordsetListModel.h"
#include "pages/lists/PcProjectListModel.h"

using namespace storagetest;

namespace
{
// Fixture built on the shared list test base, which supplies the data directory, file writing and
// block builders.
class ComputerListTest : public ListModelTest
{
protected:
    /** Writes project files with these names and pattern counts; answers their paths in order. */
    juce::StringArray writeProjects (std::initializer_list<std::pair<const char*, int>> projects)
    {
        juce::StringArray paths;
        int n = 0;
        for (const auto& [name, patterns] : projects)
        {
            // Files are named p0.prj, p1.prj ... by position, independent of the project name
            // inside them.
            const auto file = dataDirectory().getChildFile ("p" + juce::String (n++) + ".prj");
            auto bytes = makeHeaderBlock (name, patterns);
            for (int i = 0; i < patterns; ++i)
                bytes.append (makePatternBlock (static_cast<juce::uint8> (i)).getData(), 4096);
            writeFile (file, bytes);
            paths.add (file.getFullPathName());
        }
        return paths;
    }

    static juce::StringArray column (PcProjectListModel& model, int columnId)
    {
        juce::StringArray texts;
        for (int row = 0; row < model.getNumRows(); ++row)
            texts.add (model.getCellText (row, columnId));
        return texts;
    }

    // Row indices give each row's position in the list of paths passed to load, so they show the
    // order the rows stand in.
    static juce::Array<int> indices (PcProjectListModel& model)
    {
        juce::Array<int> result;
        for (const auto& row : *model.getRows())
            result.add (row.index);
        return result;
    }
};
} // namespace

TEST_F (ComputerListTest, OnlyWholeSignedFilesAreListedWithTheirPathPosition)
{
    const auto text = dataDirectory().getChildFile ("notes.prj");
    // A text file of 400 lines (14 characters each, 5600 bytes) with the project extension; it
    // must be rejected despite its name.
    ASSERT_TRUE (text.replaceWithText (juce::String::repeatedString ("not a project\n", 400)));
    const auto shortFile = dataDirectory().getChildFile ("short.prj");
    writeFile (shortFile, makeHeaderBlock ("SHORT", 0, 100));
    const auto valid = writeProjects ({ { "SONG A", 2 } });

    juce::StringArray paths { text.getFullPathName(), valid[0], shortFile.getFullPathName(), "relative/path.prj" };
    auto& model = *PcProjectListModel::getInstance();
    // load returns true even though three of the four paths are rejected, and it consumes the
    // list, leaving it empty.
    EXPECT_TRUE (model.load (paths));
    EXPECT_TRUE (paths.isEmpty());

    ASSERT_EQ (model.getNumRows(), 1);
    const auto row = *model.getRow (0);
    // The index is the valid file's position in the paths (1), not its row number.
    EXPECT_EQ (row.index, 1);
    EXPECT_EQ (row.name, "SONG A");
    EXPECT_EQ (row.patterns, 2);
    EXPECT_EQ (row.file.getFullPathName(), valid[0]);
    EXPECT_TRUE (juce::File (valid[0]).exists());
    EXPECT_EQ (model.getCellText (0, PcProjectListModel::kPatternsColumn), "2");
    // getRow answers an empty optional outside 0 .. getNumRows() - 1, at both ends.
    EXPECT_FALSE (model.getRow (1).has_value());
    EXPECT_FALSE (model.getRow (-1).has_value());

    // "%Y/%m/%d %H:%M:%S"
    const auto time = model.getCellText (0, PcProjectListModel::kCreationTimeColumn);
    // The format is 4 + 2 + 2 digits of date and 2 + 2 + 2 of time, with five separators: 19
    // characters.
    EXPECT_EQ (time.length(), 19);
    EXPECT_TRUE (time.containsOnly ("0123456789/: ")) << time;
    EXPECT_EQ (time.substring (4, 5), "/");
    EXPECT_EQ (time.substring (10, 11), " ");

    // A reload replaces the rows.
    juce::StringArray none;
    // Loading an empty list clears the rows left by the earlier load.
    model.load (none);
    EXPECT_EQ (model.getNumRows(), 0);
}

TEST_F (ComputerListTest, RowsStandInReverseOrderOfThePaths)
{
    auto paths = writeProjects ({ { "A", 0 }, { "B", 0 }, { "C", 0 } });
    auto& model = *PcProjectListModel::getInstance();
    model.load (paths);
    // Paths A, B, C have indices 0, 1, 2, and the rows come out as 2, 1, 0.
    EXPECT_EQ (indices (model), juce::Array<int> ({ 2, 1, 0 }));
}

TEST_F (ComputerListTest, NamesAreCutToTheLongestNameEachPageAccepts)
{
    const juce::String twenty = "ABCDEFGHIJKLMNOPQRST";
    // 33 characters, longer than either list keeps, so the stored name has no end marker within
    // its field.
    const juce::String unterminated = juce::String::repeatedString ("Z", 33);
    const juce::String names[] = { twenty, unterminated, "", "short" };

    juce::StringArray projectPaths, chordsetPaths;
    for (int i = 0; i < 4; ++i)
    {
        const auto file = dataDirectory().getChildFile ("n" + juce::String (i) + ".chs");
        writeFile (file, makeHeaderBlock (names[i], 0));
        projectPaths.add (file.getFullPathName());
        chordsetPaths.add (file.getFullPathName());
    }

    auto& projects = *PcProjectListModel::getInstance();
    auto& chordsets = *PcChordsetListModel::getInstance();
    projects.load (projectPaths);
    chordsets.load (chordsetPaths);
    ASSERT_EQ (projects.getNumRows(), 4);
    ASSERT_EQ (chordsets.getNumRows(), 4);

    for (int row = 0; row < 4; ++row)
    {
        // Rows are reversed against the paths, so the expected name is found through the row's
        // index.
        const auto& name = names[projects.getRow (row)->index];
        // Projects keep 12 characters ("ABCDEFGHIJKL") and chordsets 15 ("ABCDEFGHIJKLMNO"); the
        // empty name stays empty and is still listed.
        EXPECT_EQ (projects.getRow (row)->name, name.substring (0, 12));
        EXPECT_EQ (chordsets.getRow (row)->name, name.substring (0, 15));
    }
}

TEST_F (ComputerListTest, ChordsetFileLongerThanABlockIsListed)
{
    const auto file = dataDirectory().getChildFile ("long.chs");
    // A header followed by one pattern block is still accepted as a chordset.
    writeFile (file, concat ({ makeHeaderBlock ("CHORDS", 0), makePatternBlock (1) }));
    juce::StringArray paths { file.getFullPathName() };

    auto& model = *PcChordsetListModel::getInstance();
    model.load (paths);
    ASSERT_EQ (model.getNumRows(), 1);
    EXPECT_EQ (model.getCellText (0, PcChordsetListModel::kNameColumn), "CHORDS");
    EXPECT_EQ (model.getCellText (0, PcChordsetListModel::kCreationTimeColumn).length(), 19);
    // Column 3 is not a chordset column, so its text is empty.
    EXPECT_EQ (model.getCellText (0, 3), "");
}

TEST_F (ComputerListTest, SortingIsNaturalStableAndBreaksTiesByIndex)
{
    // Indices 0..3 are "song 10", "Song 2", "abc", "ABC". Name ascending ignores case and compares
    // numbers by value: abc(2), ABC(3), Song 2(1), song 10(0), with the abc/ABC tie decided by
    // index. Descending reverses the whole order, ties included: 0, 1, 3, 2. Patterns work the
    // same way: 1, 5, 5, 12 gives 3, 0, 2, 1.
    auto paths = writeProjects ({ { "song 10", 5 }, { "Song 2", 12 }, { "abc", 5 }, { "ABC", 1 } });
    auto& model = *PcProjectListModel::getInstance();
    model.load (paths);

    struct Step { int column; bool forwards; std::initializer_list<int> order; };
    const Step steps[] = {
        { PcProjectListModel::kNameColumn, true, { 2, 3, 1, 0 } },
        { PcProjectListModel::kNameColumn, false, { 0, 1, 3, 2 } },
        { PcProjectListModel::kPatternsColumn, true, { 3, 0, 2, 1 } },
        { PcProjectListModel::kPatternsColumn, false, { 1, 2, 0, 3 } },
        { 4, true, { 1, 2, 0, 3 } }, // a column the list does not have changes nothing
        { 0, false, { 1, 2, 0, 3 } },
    };
    // Steps run in order, so the steps for columns 4 and 0 check that the previous
    // pattern-descending order is kept.
    for (const auto& step : steps)
    {
        model.sortOrderChanged (step.column, step.forwards);
        EXPECT_EQ (indices (model), juce::Array<int> (step.order)) << step.column << (step.forwards ? " up" : " down");
    }
    model.sortOrderChanged (PcProjectListModel::kNameColumn, true);
    EXPECT_EQ (column (model, PcProjectListModel::kNameColumn), juce::StringArray ({ "abc", "ABC", "Song 2", "song 10" }));
}

TEST_F (ComputerListTest, PaintsSelectionAndTheColumnLine)
{
    auto paths = writeProjects ({ { "SONG", 1 } });
    auto& model = *PcProjectListModel::getInstance();
    model.load (paths);

    juce::Image image (juce::Image::ARGB, 100, 20, true);
    {
        juce::Graphics g (image);
        // A selected row is filled edge to edge in one opaque colour, checked at the row's centre.
        model.paintRowBackground (g, 0, 100, 20, true);
    }
    EXPECT_EQ (image.getPixelAt (50, 10).getARGB(), 0xFFADD8E6u);

    // Cleared so the selection fill cannot hide what the unselected paint draws.
    image.clear (image.getBounds());
    {
        juce::Graphics g (image);
        model.paintRowBackground (g, 0, 100, 20, false);
        model.paintCell (g, 0, PcProjectListModel::kNameColumn, 100, 20, false);
    }
    // The last pixel column holds the column separator, black at alpha 0x33.
    EXPECT_EQ (image.getPixelAt (99, 0).getAlpha(), 0x33);
    EXPECT_EQ (image.getPixelAt (99, 0).getRed(), 0);
    EXPECT_EQ (image.getPixelAt (60, 10).getAlpha(), 0); // the name ends well before here
    // Finds the strongest alpha in the first 40 px, where the name is drawn; a value above 0x80
    // shows the text was painted.
    int darkest = 0;
    for (int x = 0; x < 40; ++x)
        for (int y = 0; y < 20; ++y)
            darkest = juce::jmax (darkest, static_cast<int> (image.getPixelAt (x, y).getAlpha()));
    EXPECT_GT (darkest, 0x80);
}
