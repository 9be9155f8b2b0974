// The device's memory folder: demo seeding, survival across restarts, damaged files.
#include <gtest/gtest.h>

#include "AtomicFile.h"
#include "DemoContent.h"
#include "DeviceStore.h"
#include "TestSupport.h"
#include "pattern/model/PatternTransferBlock.h"

namespace quillby::test
{
using namespace quillby::sim;

class SimStoreTest : public ::testing::Test
{
protected:
    // The open result is checked with EXPECT, so the store is returned to the test even when open
    // fails.
    std::unique_ptr<DeviceStore> openStore()
    {
        auto store = std::make_unique<DeviceStore> (folder.get(), log);
        EXPECT_TRUE (store->open());
        return store;
    }

    TempFolder folder;
    std::vector<std::string> lines;
    // Every line the store logs is kept in lines.
    SimLog log { [this] (const std::string& l) { lines.push_back (l); } };
};

TEST_F (SimStoreTest, FirstUseSeedsDemoContentThatARestartReadsBack)
{
    auto first = openStore();
    ASSERT_EQ (first->projects().size(), 5u);
    EXPECT_EQ (first->chordsets().size(), 3u);
    EXPECT_EQ (first->projects().at (0).name(), "FIRST SONG");
    EXPECT_EQ (first->projects().at (1).patterns.size(), 8u);
    EXPECT_EQ (first->projects().at (2).patterns.size(), 0u);
    EXPECT_EQ (first->chordsets().at (1).name(), "JAZZ TWO FIVE");
    EXPECT_EQ (first->remainingProjectCapacity(), 59);
    // The pattern capacity is 1024 less the 15 pattern blocks that the demo projects hold.
    EXPECT_EQ (first->remainingPatternCapacity(), 1024 - 15);
    EXPECT_EQ (first->remainingChordsetCapacity(), 97);

    // The changes are made before the second open, so the reread has to show them as well as the
    // untouched items.
    ASSERT_TRUE (first->renameProject (5, "RENAMED"));
    ASSERT_TRUE (first->deleteChordset (7));

    auto second = openStore();
    ASSERT_EQ (second->projects().size(), 5u);
    for (const auto& [n, p] : first->projects())
    {
        EXPECT_EQ (second->projects().at (n).header, p.header);
        EXPECT_EQ (second->projects().at (n).patterns, p.patterns);
    }
    EXPECT_EQ (second->projects().at (5).name(), "RENAMED");
    EXPECT_EQ (second->chordsets().count (7), 0u);
    EXPECT_EQ (second->currentPattern(), first->currentPattern());
}

TEST_F (SimStoreTest, AFolderThatWasUsedIsNeverSeededAgain)
{
    {
        auto store = openStore();
        // These are the five demo project slots; once all of them are deleted, the next open still
        // finds no projects, because the used folder is not seeded again.
        for (int n : { 0, 1, 2, 5, 9 })
            ASSERT_TRUE (store->deleteProject (n));
    }
    EXPECT_TRUE (openStore()->projects().empty());
}

TEST_F (SimStoreTest, DemoPatternPlaysTheTwoBarPhrase)
{
    const auto image = demoPatternImage();
    ASSERT_EQ (image.size(), 3100u);
    pattern::PatternRecord record;
    ASSERT_EQ (pattern::decodePatternTransferBlock (image.data(), image.size(), record), pattern::kDecodeOk);
    // The demo phrase spans two bars of 16 steps each, and the first slot's note is collected from
    // every step that plays.
    EXPECT_EQ (record.length, 2);

    std::vector<int> notes;
    for (int bar = 0; bar < 2; ++bar)
        for (int step = 0; step < 16; ++step)
            if (record.steps[bar][step].plays())
                notes.push_back (record.steps[bar][step].slots[0].note);
    const std::vector<int> phrase { 64, 64, 65, 67, 67, 65, 64, 62, 60, 60, 62, 64, 64, 62, 62 };
    EXPECT_EQ (notes, phrase);
    // Bytes 3078 and 3079 hold the tempo high byte first, in tenths of a beat per minute.
    EXPECT_EQ ((image[3078] << 8) | image[3079], 1200); // 120 BPM
}

TEST_F (SimStoreTest, DamagedFilesAndInterruptedWritesAreLeftOut)
{
    // The first open seeds the folder, so project-01.prj exists to be copied into the damaged
    // files.
    openStore();
    // A cut-short project, a project whose count disagrees with its size, an unsigned chord
    // set, a pattern image of the wrong size and the leftover of an interrupted write.
    const auto good = folder.get().getChildFile ("project-01.prj");
    juce::MemoryBlock bytes;
    ASSERT_TRUE (good.loadFileAsData (bytes));
    // 5000 bytes is not a whole number of 4096-byte blocks.
    folder.get().getChildFile ("project-03.prj").replaceWithData (bytes.getData(), 5000);
    auto miscounted = bytes;
    // Offset 4092 of the header carries the pattern count, so changing it to 7 makes it disagree
    // with the file size.
    miscounted[4092] = 7;
    folder.get().getChildFile ("project-04.prj").replaceWithData (miscounted.getData(), miscounted.getSize());
    folder.get().getChildFile ("chordset-04.chs").replaceWithText (juce::String::repeatedString ("x", 4096));
    folder.get().getChildFile ("pattern.bin").replaceWithText ("short");
    // A short temporary file beside project-06.prj stands for a write that was cut off before its
    // rename.
    const auto leftover = AtomicFile::temporaryFor (folder.get().getChildFile ("project-06.prj"));
    leftover.replaceWithData (bytes.getData(), 100);

    auto store = openStore();
    EXPECT_EQ (store->projects().count (3), 0u);
    EXPECT_EQ (store->projects().count (4), 0u);
    EXPECT_EQ (store->projects().count (6), 0u);
    EXPECT_EQ (store->chordsets().count (4), 0u);
    // Only the five seeded projects remain: the damaged files are left out, and opening the store
    // deletes the leftover temporary file.
    EXPECT_EQ (store->projects().size(), 5u);
    EXPECT_FALSE (leftover.exists());
    // A pattern image of the wrong size gives way to the demo image.
    EXPECT_EQ (store->currentPattern(), demoPatternImage());
}

TEST_F (SimStoreTest, AtomicWriteReplacesWholeFilesOnly)
{
    const auto target = folder / "item.bin";
    ASSERT_TRUE (AtomicFile::write (target, Bytes (10, 1)));
    // The second, shorter write replaces the whole file and leaves no temporary file behind.
    ASSERT_TRUE (AtomicFile::write (target, Bytes (3, 2)));
    EXPECT_EQ (target.getSize(), 3);
    EXPECT_FALSE (AtomicFile::temporaryFor (target).exists());
    // A target that cannot be written keeps what it had.
    EXPECT_FALSE (AtomicFile::write (folder.get().getChildFile ("missing-folder/item.bin"), Bytes (3, 2)));
}
} // namespace quillby::test
