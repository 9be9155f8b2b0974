// The preview's piano roll for known patterns: each pattern goes through the sequencer as
// a received block does, and its notes land in the rectangles worked out by hand; the
// notes drawn are the notes of the MIDI file a drag of the same pattern gives.
#include <gtest/gtest.h>

#include "PatternBlocks.h"
#include "PatternPageFixture.h"
#include "TestSupport.h"
#include "pattern/midi/MidiWriter.h"
#include "pattern/midi/PatternDataManager.h"
#include "pattern/page/PatternPreviewLayout.h"
#include "protocol/ResultCodes.h"
#include "storage/StorageSingletons.h"

namespace
{
using Box = juce::Rectangle<float>;

/** A roll of 160 x 120 pixels: a bar of 16 steps is 10 pixels a step, 12 rows are 10 pixels a row. */
const Box kRoll (0.0f, 0.0f, 160.0f, 120.0f);

class PatternPreviewLayoutTest : public ::testing::Test
{
protected:
    void TearDown() override
    {
        pattern::PatternDataManager::deleteInstance();
        pattern::MidiWriter::deleteInstance();
        StorageSingletons::deleteAll();
    }

    quillby::test::TempFolder folder;
};
} // namespace

TEST_F (PatternPreviewLayoutTest, KnownPatternsDrawTheirNotesWhereTheyPlay)
{
    struct Row
    {
        const char* what;
        pattern::PatternRecord pattern;
        int bars;
        patternpreview::NoteRange range;
        std::vector<Box> boxes;   // in the order of the notes' starts, then pitch
    };
    using pattern::test::patternOf;
    const float wideRow = 120.0f / 49.0f;
    // The sequencer sounds the very first step one tick after the start, and the file holds it there.
    const float tick = 160.0f / 1920.0f;
    const Row rows[] = {
        { "one step of middle C: an octave around it", patternOf ({ { 0, 60 } }), 1, { 55, 66 }, { { tick, 60, 10 - tick, 10 } } },
        { "a bar of one note played over two: drawn twice, half as wide", patternOf ({ { 4, 60 } }), 2, { 55, 66 },
          { { 20, 60, 5, 10 }, { 100, 60, 5, 10 } } },
        { "a chord of two steps", patternOf ({ { 0, 60, 100, 7 }, { 0, 64, 100, 7 }, { 0, 67, 100, 7 } }), 1, { 58, 69 },
          { { tick, 90, 20 - tick, 10 }, { tick, 50, 20 - tick, 10 }, { tick, 20, 20 - tick, 10 } } },
        { "four octaves apart: every row fits", patternOf ({ { 0, 36 }, { 8, 84, 40, 15 } }), 1, { 36, 84 },
          { { tick, 48 * wideRow, 10 - tick, wideRow }, { 80, 0, 40, wideRow } } },
        { "a quarter of a step", patternOf ({ { 15, 127, 100, 0 } }), 1, { 116, 127 }, { { 150, 0, 2.5f, 10 } } },
        { "the second bar of a two-bar pattern", patternOf ({ { 16, 0 } }, 2), 2, { 0, 11 }, { { 80, 110, 5, 10 } } },
    };

    auto* data = pattern::PatternDataManager::getInstance();
    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.what);
        const auto block = pattern::test::deviceBlockFor (row.pattern);
        data->setExportLength (row.bars);

        ASSERT_EQ (data->previewPatternData (block.getData(), block.getSize()), resultcode::kSuccess);
        const auto preview = data->getDevicePreview();
        ASSERT_NE (preview, nullptr);
        EXPECT_EQ (preview->bars, row.bars);
        const auto range = patternpreview::fittedRange (*preview);
        EXPECT_EQ (range.lowest, row.range.lowest);
        EXPECT_EQ (range.highest, row.range.highest);

        ASSERT_EQ (preview->notes.size(), row.boxes.size());
        for (std::size_t i = 0; i < row.boxes.size(); ++i)
        {
            const auto box = patternpreview::noteBounds (preview->notes[i], *preview, range, kRoll);
            const auto& expected = row.boxes[i];
            EXPECT_NEAR (box.getX(), expected.getX(), 0.01f) << i;
            EXPECT_NEAR (box.getY(), expected.getY(), 0.01f) << i;
            EXPECT_NEAR (box.getWidth(), expected.getWidth(), 0.01f) << i;
            EXPECT_NEAR (box.getHeight(), expected.getHeight(), 0.01f) << i;
        }

        // What is drawn is what a drag of the same pattern writes.
        const auto exported = data->exportPatternData (block.getData(), block.getSize());
        ASSERT_EQ (exported.code, resultcode::kSuccess);
        EXPECT_EQ (quillby::test::notesOfMidiFile (exported.file), data->getDevicePreview()->notes);
        exported.file.getParentDirectory().deleteRecursively();
    }
}

TEST_F (PatternPreviewLayoutTest, VelocityIsShadeAndTheRangeStaysWithinTheNoteNumbers)
{
    // Louder is darker, step by step.
    float previous = 2.0f;
    for (const int velocity : { 1, 32, 64, 100, 127 })
    {
        const auto brightness = patternpreview::noteColour (velocity).getPerceivedBrightness();
        EXPECT_LT (brightness, previous) << velocity;
        previous = brightness;
    }

    struct Row
    {
        std::vector<int> notes;
        patternpreview::NoteRange range;
    };
    const Row rows[] = {
        { {}, { 55, 66 } },
        { { 0 }, { 0, 11 } },
        { { 2, 3 }, { 0, 11 } },
        { { 127 }, { 116, 127 } },
        { { 120, 126 }, { 116, 127 } },
        { { 40, 80 }, { 40, 80 } },
        { { 60, 61 }, { 55, 66 } },
    };
    for (const auto& row : rows)
    {
        pattern::PatternPreview preview;
        for (const int n : row.notes)
            preview.notes.push_back ({ 0, 120, n, 100 });
        const auto range = patternpreview::fittedRange (preview);
        EXPECT_EQ (range.lowest, row.range.lowest) << row.notes.size();
        EXPECT_EQ (range.highest, row.range.highest) << row.notes.size();
    }
}
