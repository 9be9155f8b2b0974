// Pattern -> MIDI file -> pattern keeps everything a MIDI file can carry.
#include <gtest/gtest.h>

#include "MidiFileEvents.h"
#include "PatternBlocks.h"
#include "pattern/midi/PatternDataManager.h"
#include "pattern/model/ModelDefaults.h"
#include "pattern/model/PatternTransferBlock.h"
#include "protocol/ResultCodes.h"

using namespace pattern;
using namespace pattern::test;

// A two-bar pattern is exported to a MIDI file, and both readers must list that file identically.
// The file is then turned back into a pattern, which must match the original in which steps play,
// their low flag bits, and each used slot's note, velocity and gate.
TEST (RoundTripTest, NotesVelocitiesAndGatesSurvive)
{
    // No two notes of one pitch overlap and every note ends inside the two bars:
    // what a MIDI file cannot tell apart is left out.
    const auto original = patternOf ({ { 0, 36, 127, 0 }, { 0, 43, 96, 1 }, { 0, 48, 64, 3 }, { 0, 55, 32, 7 },
                                       { 0, 60, 16, 15 }, { 0, 67, 1, 30 },
                                       { 3, 70, 99, 2 }, { 7, 71, 100, 4 }, { 12, 36, 110, 12 },
                                       { 17, 62, 50, 11 }, { 17, 65, 51, 11 }, { 24, 72, 77, 20 }, { 31, 40, 100, 3 } },
                                     2);

    auto& manager = *PatternDataManager::getInstance();
    // Both lengths are set to two, so two bars are written and read back, which the length check
    // further down relies on.
    manager.setExportLength (2);
    manager.setImportLength (2);
    const auto exported = manager.exportPatternData (deviceBlockFor (original).getData(), kReceivedPatternBlockSize);
    ASSERT_EQ (exported.code, resultcode::kSuccess);
    // Checks the file itself: the header and every event must read the same in mido as in JUCE.
    EXPECT_EQ (readWithMido (exported.file), readWithJuce (exported.file));

    juce::MemoryBlock block;
    ASSERT_TRUE (manager.makePatternBlock (exported.file, block));
    // Starts from defaults, so any field the decode leaves untouched keeps its default value
    // instead of garbage.
    auto imported = makeDefaultPattern();
    ASSERT_EQ (decodePatternTransferBlock (block.getData(), block.getSize(), imported), kDecodeOk);

    EXPECT_EQ (imported.length, 2);
    // Walks every bar of the pattern, not just the two in use, so steps outside the length must
    // also stay silent after import.
    for (int bar = 0; bar < kBarsPerPattern; ++bar)
        for (int s = 0; s < kStepsPerBar; ++s)
        {
            const auto& a = original.steps[bar][s];
            const auto& b = imported.steps[bar][s];
            ASSERT_EQ (a.plays(), b.plays()) << "bar " << bar << " step " << s;
            if (! a.plays())
                continue;
            // Only the bits under kStepLowBits are compared; the other flag bits are not required
            // to survive.
            EXPECT_EQ (a.flags & kStepLowBits, b.flags & kStepLowBits) << "bar " << bar << " step " << s;
            for (int k = 0; k < kSlotsPerStep; ++k)
                if (a.slotUsed (k))
                {
                    EXPECT_EQ (a.slots[k].note, b.slots[k].note) << "bar " << bar << " step " << s << " slot " << k;
                    EXPECT_EQ (a.slots[k].velocity, b.slots[k].velocity) << "bar " << bar << " step " << s << " slot " << k;
                    EXPECT_EQ (a.slots[k].gate, b.slots[k].gate) << "bar " << bar << " step " << s << " slot " << k;
                }
        }
}
