// The device-side lists, built from information blocks as the device sends them:
// row fields, repeated blocks, blocks that hold less than they claim, selection
// messages, name and ID checks, and rebuilds racing the message thread's reads.
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "ListModelTest.h"
#include "storage/ChordsetDataManager.h"
#include "pages/lists/PelkoChordsetListModel.h"
#include "pages/lists/PelkoProjectListModel.h"
#include "storage/ProjectDataManager.h"

using namespace storagetest;

namespace
{
// One entry as the helpers below lay it out; the chordset helper writes only id and nameBytes.
struct Entry
{
    int id;
    // Written as two bytes, low byte first: 300 becomes 44 then 1, since 300 = 1 × 256 + 44.
    int patterns;
    std::string nameBytes; // written as is, cut to the field
};

// Lays out a project info block: a count byte, then 36 bytes per entry (an ID byte, two
// pattern-count bytes and a 33-byte name field), then four trailer bytes. Three entries make 1 +
// 108 + 4 = 113 bytes. A countByte of zero or more is written in place of the real count, so a
// block can claim more or fewer entries than it holds.
juce::MemoryBlock projectInfo (const std::vector<Entry>& entries, int countByte = -1)
{
    // The true clears every byte, so a name shorter than its field is followed by zeros and the
    // unset trailer bytes stay zero.
    juce::MemoryBlock block (1 + 36 * entries.size() + 4, true);
    auto* b = static_cast<juce::uint8*> (block.getData());
    // The count goes through a uint8 cast, so only its low eight bits reach the block.
    b[0] = static_cast<juce::uint8> (countByte >= 0 ? countByte : static_cast<int> (entries.size()));
    for (size_t i = 0; i < entries.size(); ++i)
    {
        auto* e = b + 1 + 36 * i;
        e[0] = static_cast<juce::uint8> (entries[i].id);
        e[1] = static_cast<juce::uint8> (entries[i].patterns & 0xff);
        e[2] = static_cast<juce::uint8> (entries[i].patterns >> 8);
        // At most 33 bytes are copied. A 33-byte name fills the field with no zero after it, which
        // the name-bound test relies on.
        std::memcpy (e + 3, entries[i].nameBytes.data(), juce::jmin<size_t> (33, entries[i].nameBytes.size()));
    }
    // The trailer starts right after the last entry; with no entries it follows the count byte
    // directly.
    auto* trailer = b + 1 + 36 * entries.size();
    trailer[0] = 10; // remaining projects, read by the request layer
    return block;
}

// Lays out a chordset info block: the real count, then 17 bytes per entry (an ID byte and a
// 16-byte name field), then four zero bytes. Pattern counts are not written.
juce::MemoryBlock chordsetInfo (const std::vector<Entry>& entries)
{
    juce::MemoryBlock block (1 + 17 * entries.size() + 4, true);
    auto* b = static_cast<juce::uint8*> (block.getData());
    b[0] = static_cast<juce::uint8> (entries.size());
    for (size_t i = 0; i < entries.size(); ++i)
    {
        auto* e = b + 1 + 17 * i;
        e[0] = static_cast<juce::uint8> (entries[i].id);
        // A 16-byte name leaves no zero before the next entry's ID byte, so the model must stop at
        // the field's end.
        std::memcpy (e + 1, entries[i].nameBytes.data(), juce::jmin<size_t> (16, entries[i].nameBytes.size()));
    }
    return block;
}

// Collects the ID column's text in row order, so one comparison checks both the formatting (7
// shows as "007") and the order of the rows.
juce::StringArray idColumn (PelkoProjectListModel& model)
{
    juce::StringArray ids;
    for (int row = 0; row < model.getNumRows(); ++row)
        ids.add (model.getCellText (row, PelkoProjectListModel::kIdColumn));
    return ids;
}

// Keeps every action message in the order delivered, so a test can check both which messages came
// and in what order.
struct MessageLog : juce::ActionListener
{
    void actionListenerCallback (const juce::String& message) override { messages.add (message); }
    juce::StringArray messages;
};

using DeviceListTest = ListModelTest;
} // namespace

TEST_F (DeviceListTest, ProjectInfoBuildsRowsAtTheFrontAndIgnoresARepeat)
{
    auto& model = *PelkoProjectListModel::getInstance();
    const auto block = projectInfo ({ { 7, 300, "SONG A" }, { 12, 1, "B" }, { 100, 0, "" } });

    EXPECT_TRUE (model.update (block));
    // The rows come out in the reverse of block order, so the first entry, ID 7, ends up at row 2.
    EXPECT_EQ (idColumn (model), juce::StringArray ({ "100", "012", "007" }));
    const auto song = *model.getRow (2);
    EXPECT_EQ (song.name, "SONG A");
    EXPECT_EQ (song.patterns, 300);
    // The block has no creation time field, so it stays empty.
    EXPECT_TRUE (song.creationTime.isEmpty());
    EXPECT_EQ (model.getCellText (2, PelkoProjectListModel::kPatternsColumn), "300");

    const auto before = model.getRows();
    // The same block a second time reports no change and leaves the rows as they were.
    EXPECT_FALSE (model.update (block));
    EXPECT_EQ (model.getRows(), before);

    // A block with no entries differs from the last one, so it reports a change and empties the
    // list.
    EXPECT_TRUE (model.update (projectInfo ({})));
    EXPECT_EQ (model.getNumRows(), 0);
}

TEST_F (DeviceListTest, NamesAreBoundedByTheirFields)
{
    auto& projects = *PelkoProjectListModel::getInstance();
    auto& chordsets = *PelkoChordsetListModel::getInstance();
    const std::string full33 (33, 'P');
    const std::string full16 (16, 'C');
    const std::string highBytes ("\xE9\xFF" "A");

    // Rows come out reversed: full33 lands at row 1 and highBytes at row 0.
    projects.update (projectInfo ({ { 1, 0, full33 }, { 2, 0, highBytes } }));
    chordsets.update (chordsetInfo ({ { 1, 0, full16 }, { 66, 0, "NEXT" } }));

    EXPECT_EQ (projects.getRow (1)->name, juce::String (full33));
    // Each byte becomes the one character of that code, not part of a UTF-8 sequence.
    EXPECT_EQ (projects.getRow (0)->name,
               juce::String::charToString (0xE9) + juce::String::charToString (0xFF) + "A");
    // The next entry's number byte (66, "B") must not run into the name.
    EXPECT_EQ (chordsets.getRow (1)->name, juce::String (full16));
    // A name shorter than the field ends at the first zero byte.
    EXPECT_EQ (chordsets.getRow (0)->name, "NEXT");
}

TEST_F (DeviceListTest, EntriesAreReadOnlyAsFarAsTheBlockHoldsThem)
{
    auto& model = *PelkoProjectListModel::getInstance();

    // The count claims three entries, the bytes hold one.
    EXPECT_TRUE (model.update (projectInfo ({ { 4, 1, "ONLY" } }, 3)));
    // The block is 1 + 36 + 4 = 41 bytes. After the one entry only the four trailer bytes remain,
    // too few for a second 36-byte entry, so there is one row.
    EXPECT_EQ (idColumn (model), juce::StringArray ({ "004" }));

    // The count says one, the bytes hold two: the count wins.
    EXPECT_TRUE (model.update (projectInfo ({ { 4, 1, "ONE" }, { 5, 1, "TWO" } }, 1)));
    // The second entry's bytes sit where the count says the list has ended, and they are not read.
    EXPECT_EQ (idColumn (model), juce::StringArray ({ "004" }));

    // A lone count byte claiming five entries holds none, so there are no rows. The block still
    // differs from the last one, so the update reports a change.
    EXPECT_TRUE (model.update (juce::MemoryBlock ("\x05", 1)));
    EXPECT_EQ (model.getNumRows(), 0);
}

TEST_F (DeviceListTest, ClearForgetsRowsAndTheLastBlock)
{
    auto& model = *PelkoChordsetListModel::getInstance();
    const auto block = chordsetInfo ({ { 3, 0, "CHORDS" } });
    ASSERT_TRUE (model.update (block));
    EXPECT_EQ (model.getCellText (0, PelkoChordsetListModel::kIdColumn), "003");

    // clear also drops the remembered block. Without that, the same block would report no change
    // and add no row, as in the repeat test.
    model.clear();
    EXPECT_EQ (model.getNumRows(), 0);
    EXPECT_TRUE (model.update (block));
    EXPECT_EQ (model.getNumRows(), 1);
}

// The names b, a and c belong to IDs 20, 100 and 7.
TEST_F (DeviceListTest, IdColumnSortsByValue)
{
    auto& model = *PelkoProjectListModel::getInstance();
    model.update (projectInfo ({ { 20, 0, "b" }, { 100, 0, "a" }, { 7, 0, "c" } }));
    // Sorting by ID ascending gives 7, 20, 100.
    model.sortOrderChanged (PelkoProjectListModel::kIdColumn, true);
    EXPECT_EQ (idColumn (model), juce::StringArray ({ "007", "020", "100" }));
    // Sorting by name descending gives c, b, a, which is again 7, 20, 100.
    model.sortOrderChanged (PelkoProjectListModel::kNameColumn, false);
    EXPECT_EQ (idColumn (model), juce::StringArray ({ "007", "020", "100" }));
    // Sorting by name ascending gives a, b, c, which is 100, 20, 7.
    model.sortOrderChanged (PelkoProjectListModel::kNameColumn, true);
    EXPECT_EQ (idColumn (model), juce::StringArray ({ "100", "020", "007" }));
}

TEST_F (DeviceListTest, SelectingTheLoadedProjectIsRefused)
{
    auto& projects = *PelkoProjectListModel::getInstance();
    auto& chordsets = *PelkoChordsetListModel::getInstance();
    ProjectDataManager::getInstance()->setCurrentProjectId (5);
    // Rows are reversed, so row 0 is ID 6 and row 1 is ID 5, the current project.
    projects.update (projectInfo ({ { 5, 0, "LOADED" }, { 6, 0, "OTHER" } }));
    // The chordset with ID 5 is accepted: the loaded-project check is made on the project list
    // only.
    chordsets.update (chordsetInfo ({ { 5, 0, "CHORDS" } }));

    MessageLog projectLog, chordsetLog;
    projects.addActionListener (&projectLog);
    chordsets.addActionListener (&chordsetLog);

    // Rows outside the list say nothing; had they spoken, their message would come first.
    projects.selectedRowsChanged (-1);
    // Rows -1 and 2 lie outside the two project rows, and row 1 lies outside the one chordset row.
    projects.selectedRowsChanged (2);
    chordsets.selectedRowsChanged (1);
    projects.selectedRowsChanged (1); // ID 5, loaded on the device
    projects.selectedRowsChanged (0); // ID 6
    chordsets.selectedRowsChanged (0);

    // The messages arrive through the message loop, so the loop is pumped until enough have come
    // or the wait gives up.
    EXPECT_TRUE (quillby::test::pumpUntil ([&] { return projectLog.messages.size() >= 2 && chordsetLog.messages.size() >= 1; }));
    EXPECT_EQ (projectLog.messages, juce::StringArray ({ "InvalidRowsChange", "ValidRowsChange" }));
    EXPECT_EQ (chordsetLog.messages, juce::StringArray ({ "ValidRowsChange" }));

    // The listeners are removed before the logs they point to go out of scope.
    projects.removeActionListener (&projectLog);
    chordsets.removeActionListener (&chordsetLog);
}

TEST_F (DeviceListTest, LoadedProjectIsDrawnFaintly)
{
    auto& model = *PelkoProjectListModel::getInstance();
    ProjectDataManager::getInstance()->setCurrentProjectId (5);
    model.update (projectInfo ({ { 5, 0, "LOADED" }, { 6, 0, "OTHER" } }));

    // Paints one name cell into a clear image and returns the highest alpha found, which measures
    // how dark the text is drawn.
    const auto darkestTextAlpha = [&model] (int row)
    {
        juce::Image image (juce::Image::ARGB, 100, 20, true);
        {
            // The Graphics goes out of scope before the pixels are read.
            juce::Graphics g (image);
            model.paintCell (g, row, PelkoProjectListModel::kNameColumn, 100, 20, false);
        }
        int darkest = 0;
        for (int x = 0; x < 98; ++x)
            for (int y = 0; y < 20; ++y)
                darkest = juce::jmax (darkest, static_cast<int> (image.getPixelAt (x, y).getAlpha()));
        return darkest;
    };

    EXPECT_GT (darkestTextAlpha (1), 0);
    EXPECT_LE (darkestTextAlpha (1), 0x33); // ID 5
    EXPECT_GT (darkestTextAlpha (0), 0x80); // ID 6
    // A row outside the list leaves every scanned pixel transparent.
    EXPECT_EQ (darkestTextAlpha (2), 0);    // no such row
}

TEST_F (DeviceListTest, DataManagersCheckNamesAndIdsAgainstTheDeviceLists)
{
    PelkoProjectListModel::getInstance()->update (projectInfo ({ { 3, 0, "Song" } }));
    PelkoChordsetListModel::getInstance()->update (chordsetInfo ({ { 9, 0, "Pads" } }));
    auto* projects = ProjectDataManager::getInstance();
    auto* chordsets = ChordsetDataManager::getInstance();

    EXPECT_TRUE (projects->nameExistsOnDevice ("Song"));
    // Names are matched whole and with their case, so "song" and "Son" both miss.
    EXPECT_FALSE (projects->nameExistsOnDevice ("song"));
    EXPECT_FALSE (projects->nameExistsOnDevice ("Son"));
    EXPECT_TRUE (projects->idExistsOnDevice (3));
    // IDs are checked per list: 9 belongs to the chordsets and 3 to the projects.
    EXPECT_FALSE (projects->idExistsOnDevice (9));

    EXPECT_TRUE (chordsets->nameExistsOnDevice ("Pads"));
    EXPECT_FALSE (chordsets->nameExistsOnDevice ("Song"));
    EXPECT_TRUE (chordsets->idExistsOnDevice (9));
    EXPECT_FALSE (chordsets->idExistsOnDevice (3));
}

TEST_F (DeviceListTest, ReadersNeverSeeAHalfBuiltRowSet)
{
    auto& model = *PelkoProjectListModel::getInstance();
    std::vector<Entry> many, few;
    // Both blocks give every entry the name "NAME n" and n patterns for its ID n. Any row whose
    // fields disagree with its ID therefore came from a half-written set.
    for (int id = 0; id < 64; ++id)
        many.push_back ({ id, id, "NAME " + std::to_string (id) });
    few.push_back ({ 1, 1, "NAME 1" });
    const auto a = projectInfo (many);
    const auto b = projectInfo (few);

    std::atomic<bool> stop { false };
    // Alternates the 64-entry and one-entry blocks up to 2000 times, then sets stop so the reading
    // loop ends.
    std::thread requestThread ([&] {
        for (int i = 0; i < 2000 && ! stop; ++i)
            model.update (i % 2 == 0 ? a : b);
        stop = true;
    });

    int mismatches = 0;
    juce::Image image (juce::Image::ARGB, 100, 20, true);
    while (! stop)
    {
        const auto rows = model.getRows();
        // Before the first update the set is empty. After it, only the sizes of the two blocks
        // count as whole sets.
        if (! (rows->size() == 0 || rows->size() == 1 || rows->size() == 64))
            ++mismatches;
        for (const auto& row : *rows)
            if (row.name != "NAME " + juce::String (row.index) || row.patterns != row.index)
                ++mismatches;

        juce::Graphics g (image);
        // The row count is read again at each step while the rows change underneath. Painting,
        // selecting and the name lookup run only to share the model with the writer, and their
        // results are not checked.
        for (int r = 0; r < model.getNumRows(); r += 7)
            model.paintCell (g, r, PelkoProjectListModel::kNameColumn, 100, 20, false);
        model.selectedRowsChanged (0);
        model.hasRowNamed ("NAME 3");
    }
    requestThread.join();
    EXPECT_EQ (mismatches, 0);
}
