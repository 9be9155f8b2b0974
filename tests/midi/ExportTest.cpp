// Pattern blocks from the device rendered into MIDI files by the PatternDataManager:
// the result codes, where the files go, and what two independent readers find in them.
#include <gtest/gtest.h>

#include <regex>

#include "MidiFileEvents.h"
#include "PatternBlocks.h"
#include "TestSupport.h"
#include "pattern/midi/MidiFileExport.h"
#include "pattern/midi/PatternDataManager.h"
#include "protocol/ResultCodes.h"
#include "storage/AppFolders.h"

using namespace pattern;
using namespace pattern::test;

namespace
{
// Fixture over the PatternDataManager singleton, whose track, pattern and export length carry over
// from one test to the next. SetUp restores track 1, pattern 3 and an export length of 4 before
// each test.
class ExportTest : public ::testing::Test
{
protected:
    PatternDataManager& manager = *PatternDataManager::getInstance();

    void SetUp() override
    {
        manager.setPatternInfo (1, 3);
        manager.setExportLength (4);
    }

    // Passes the raw block and its size. The result holds a code and the file that was written or
    // prepared.
    PatternDataManager::ExportResult exportBlock (const juce::MemoryBlock& block)
    {
        return manager.exportPatternData (block.getData(), block.getSize());
    }

    /** (tick, note) of note-ons and (-tick, note) of note-offs. */
    static std::vector<std::pair<int, int>> notesIn (const juce::File& file)
    {
        std::vector<std::pair<int, int>> notes;
        for (const auto& line : readWithJuce (file))
        {
            int tick = 0, status = 0, note = 0, velocity = 0;
            // Lines that are not four integers, such as the header line, are skipped.
            if (std::sscanf (line.c_str(), "%d %d %d %d", &tick, &status, &note, &velocity) != 4)
                continue;
            // A note-on with velocity 0 counts as a note-off, so it falls to the second branch
            // together with the 0x80 messages.
            if ((status & 0xF0) == 0x90 && velocity > 0)
                notes.push_back ({ tick, note });
            else if ((status & 0xF0) == 0x80 || (status & 0xF0) == 0x90)
                notes.push_back ({ -tick, note });
        }
        return notes;
    }
};
} // namespace

TEST_F (ExportTest, BlockOfTheWrongSizeGives175AndNoFile)
{
    const auto good = deviceBlockFor (patternOf ({ { 0, 60 } }));
    // The block is tried one byte short, one byte long and empty. Each is refused before any file
    // is made.
    for (const std::size_t size : { std::size_t (3099), std::size_t (3101), std::size_t (0) })
    {
        juce::MemoryBlock block (good);
        // Passing true zero-fills the byte that is added when the block grows.
        block.setSize (size, true);
        const auto result = exportBlock (block);
        EXPECT_EQ (result.code, resultcode::kWrongSize) << size;
        EXPECT_EQ (result.file, juce::File()) << size;
    }
}

TEST_F (ExportTest, VersionsTheProgramDoesNotKnowGive2006And2007)
{
    struct Case
    {
        std::uint16_t version;
        int code;
    };
    for (const auto c : { Case { 0x9FFF, resultcode::kDevicePatternOld }, Case { 0xA001, resultcode::kApplicationPatternOld } })
    {
        auto block = deviceBlockFor (patternOf ({ { 0, 60 } }));
        // The version is a 16-bit word stored low byte first. One case sits just below the
        // accepted value and one just above it, and each gets its own "old" code.
        static_cast<std::uint8_t*> (block.getData())[0] = (std::uint8_t) c.version;
        static_cast<std::uint8_t*> (block.getData())[1] = (std::uint8_t) (c.version >> 8);
        const auto result = exportBlock (block);
        EXPECT_EQ (result.code, c.code);
        // The file was prepared before the block was decoded; it stays empty.
        EXPECT_TRUE (result.file.existsAsFile());
        EXPECT_EQ (result.file.getSize(), 0);
    }
}

TEST_F (ExportTest, PatternThatPlaysNothingGives2003)
{
    const auto result = exportBlock (deviceBlockFor (patternOf ({})));
    EXPECT_EQ (result.code, resultcode::kMidiFileNotWritten);
    EXPECT_EQ (result.file.getSize(), 0);
}

TEST_F (ExportTest, LengthTheEngineCannotPlayGives2002)
{
    // An export length of 0 fails the pattern check, so nothing is rendered.
    manager.setExportLength (0);
    EXPECT_EQ (exportBlock (deviceBlockFor (patternOf ({ { 0, 60 } }))).code, resultcode::kPatternCheckFailed);
}

TEST_F (ExportTest, OneBarExportedAsFourRepeatsInAFreshTemporaryFolder)
{
    const auto result = exportBlock (deviceBlockFor (patternOf ({ { 0, 60 }, { 8, 67, 80, 7 } })));
    ASSERT_EQ (result.code, resultcode::kSuccess);

    const auto folder = result.file.getParentDirectory();
    // Each export gets its own folder under the temporary folder, named with twelve lowercase hex
    // characters. The file name carries the track and pattern numbers, then eight and six digits
    // that change with the second.
    EXPECT_EQ (folder.getParentDirectory(), AppFolders::temporaryFolder());
    EXPECT_TRUE (std::regex_match (folder.getFileName().toStdString(), std::regex ("[0-9a-f]{12}")));
    EXPECT_TRUE (std::regex_match (result.file.getFileName().toStdString(), std::regex ("TRK01_PTN03_[0-9]{8}_[0-9]{6}\\.mid")))
        << result.file.getFileName();

    juce::MemoryBlock bytes;
    ASSERT_TRUE (result.file.loadFileAsData (bytes));
    const std::uint8_t header[] = { 0x4D, 0x54, 0x68, 0x64, 0x00, 0x00, 0x00, 0x06, 0x00, 0x01, 0x00, 0x01, 0x01, 0xE0 };
    ASSERT_GT (bytes.getSize(), sizeof (header));
    // The file has to begin with this fixed 14-byte header.
    EXPECT_EQ (std::memcmp (bytes.getData(), header, sizeof (header)), 0);

    // The engine's millisecond ticks are 0.96 MIDI ticks at 120 BPM: the first note
    // lands on tick 1, every later step boundary here falls on a whole millisecond.
    std::vector<std::pair<int, int>> expected;
    for (int bar = 0; bar < 4; ++bar)
    {
        // A bar is 1920 ticks here. The one-bar pattern repeats four times, so each note appears
        // once per bar, 1920 ticks after the one before. Note 67 starts at 960 and ends 240 ticks
        // later.
        const int start = bar * 1920;
        expected.insert (expected.end(), { { bar == 0 ? 1 : start, 60 }, { -(start + 120), 60 }, { start + 960, 67 }, { -(start + 1200), 67 } });
    }
    EXPECT_EQ (notesIn (result.file), expected);
    // A second, independent reader must list exactly the same events.
    EXPECT_EQ (readWithMido (result.file), readWithJuce (result.file));
}

TEST_F (ExportTest, TwoExportsInTheSameSecondLandInDifferentFolders)
{
    const auto block = deviceBlockFor (patternOf ({ { 0, 60 } }));
    auto first = exportBlock (block);
    auto second = exportBlock (block);
    // A pair that straddles a second boundary has different names anyway; try again.
    for (int attempt = 0; attempt < 10 && first.file.getFileName() != second.file.getFileName(); ++attempt)
    {
        first = exportBlock (block);
        second = exportBlock (block);
    }
    // File names change only with the second, so equal names prove that both exports ran within
    // one second. Their folders must still differ.
    ASSERT_EQ (first.file.getFileName(), second.file.getFileName()) << "two exports within one second";
    ASSERT_EQ (first.code, resultcode::kSuccess);
    ASSERT_EQ (second.code, resultcode::kSuccess);
    EXPECT_NE (first.file.getParentDirectory(), second.file.getParentDirectory());
    // More than the 14-byte header, so both files hold events.
    EXPECT_GT (first.file.getSize(), 14);
    EXPECT_GT (second.file.getSize(), 14);
}

TEST_F (ExportTest, UnknownPatternNumbersStillMakeAFileName)
{
    // resetPatternInfo sets the numbers to -1. The next SetUp restores them.
    manager.resetPatternInfo();
    EXPECT_EQ (manager.getTrackNumber(), -1);
    const auto file = manager.createMidiFilePath();
    EXPECT_TRUE (file.getFileName().startsWith ("TRK-1_PTN-1_"));
    EXPECT_TRUE (file.existsAsFile());
}

TEST_F (ExportTest, JuceAndMidoReadTheSameEvents)
{
    // Several bars, chords, velocities, a parameter lock (CC 74) and a long note.
    auto pattern = patternOf ({ { 0, 48, 127, 15 }, { 0, 55, 64 }, { 0, 60, 1 }, { 5, 72, 90, 0 },
                                { 18, 50, 100, 40 }, { 31, 84, 30, 1 } },
                              2);
    // A cutoff lock on step 5. The export sends it as controller 74 with value 20.
    pattern.steps[0][5].cutoffLock = 20;
    manager.setExportLength (2);
    const auto result = exportBlock (deviceBlockFor (pattern));
    ASSERT_EQ (result.code, resultcode::kSuccess);

    const auto juceLines = readWithJuce (result.file);
    ASSERT_GT (juceLines.size(), 12u);
    EXPECT_EQ (juceLines.front(), "header 1 480 1");
    EXPECT_EQ (readWithMido (result.file), juceLines);
    // Step 5 is 5 × 120 = 600 ticks. The expected line puts this controller message at that tick,
    // on status 176 (0xB0, a control change).
    EXPECT_NE (std::find (juceLines.begin(), juceLines.end(), "600 176 74 20"), juceLines.end())
        << "the parameter lock of step 5 is sent just before its note";
}

TEST_F (ExportTest, RenderingWithoutTheManagerWritesTheSameFile)
{
    const auto block = deviceBlockFor (patternOf ({ { 3, 62, 70, 5 } }));
    const auto viaManager = exportBlock (block);
    ASSERT_EQ (viaManager.code, resultcode::kSuccess);

    quillby::test::TempFolder folder;
    const auto direct = folder / "direct.mid";
    // Length 4 matches the export length that SetUp gives the manager, so both routes must write
    // byte-identical files.
    ASSERT_EQ (renderPatternBlockToMidiFile (block.getData(), block.getSize(), 4, direct), resultcode::kSuccess);
    EXPECT_TRUE (direct.hasIdenticalContentTo (viaManager.file));
}
