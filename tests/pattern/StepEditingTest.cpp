// Step editing keeps the step's invariants.
#include <gtest/gtest.h>

#include <vector>

#include "pattern/model/ModelDefaults.h"
#include "pattern/model/ModelFields.h"
#include "pattern/model/StepEditing.h"

using namespace pattern;

namespace
{
// Lists the notes of the slots whose used bit is set, in slot order, so a test sees what the step
// holds and never the leftover bytes of unused slots.
std::vector<int> usedNotes (const StepRecord& step)
{
    std::vector<int> notes;
    for (int k = 0; k < kSlotsPerStep; ++k)
        if (step.slotUsed (k))
            notes.push_back (step.slots[k].note);
    return notes;
}
} // namespace

TEST (StepEditingTest, FirstNoteOfAnIdleStepTakesSlotZero)
{
    StepRecord step;
    // kStepPlays is clear, so the step counts as idle: the expected flags show the slot-3 bit
    // dropped and the top bit kept.
    step.flags = 0x80000000u | slotBit (3);   // a stale mark and a device bit
    step.slots[0].gate = 7;
    EXPECT_EQ (addNoteToStep (step, 64, false), 0);
    EXPECT_EQ (step.flags, 0x80000000u | kStepPlays | slotBit (0));
    EXPECT_EQ (step.slots[0].note, 64);
    EXPECT_EQ (step.slots[0].gate, 7);   // only the note byte is written
}

TEST (StepEditingTest, InsertionOrderAndSortedOrder)
{
    // The same three notes go in as 64, 60, 62: without sorting each takes the next slot, with
    // sorting they end up ascending; both ways slots 0 to 2 are used.
    const struct { bool sort; std::vector<int> expected; } cases[] = {
        { false, { 64, 60, 62 } },
        { true, { 60, 62, 64 } },
    };
    for (const auto& c : cases)
    {
        StepRecord step;
        for (int note : { 64, 60, 62 })
            addNoteToStep (step, (std::uint8_t) note, c.sort);
        EXPECT_EQ (usedNotes (step), c.expected) << c.sort;
        // kStepLowBits masks off the high flags so only the play bit and slot bits are compared.
        EXPECT_EQ (step.flags & kStepLowBits, kStepPlays | slotBit (0) | slotBit (1) | slotBit (2));
    }
}

TEST (StepEditingTest, SortMovesGateAndVelocityWithTheNote)
{
    StepRecord step;
    addNoteToStep (step, 70, true);
    step.slots[0].velocity = 33;
    // Sorted insertion returns the slot the note landed in: 50 takes slot 0 and pushes 70, with
    // its velocity 33, into slot 1.
    EXPECT_EQ (addNoteToStep (step, 50, true), 0);
    EXPECT_EQ (step.slots[1].note, 70);
    EXPECT_EQ (step.slots[1].velocity, 33);
    EXPECT_EQ (step.slots[2].note, 60);   // unused slots are back to the default
    EXPECT_EQ (step.slots[2].velocity, 100);
}

// Notes 40 to 45 take slots 0 to 5, each call returning its slot; adding 42 again returns its
// existing slot 2, and a seventh distinct note gets kStepFull with nothing changed.
TEST (StepEditingTest, NoDoubleNoteAndNoSeventhNote)
{
    StepRecord step;
    for (int note = 40; note < 46; ++note)
        EXPECT_EQ (addNoteToStep (step, (std::uint8_t) note, false), note - 40);
    EXPECT_EQ (addNoteToStep (step, 42, false), 2);
    EXPECT_EQ (addNoteToStep (step, 90, false), kStepFull);
    EXPECT_EQ (usedNotes (step), (std::vector<int> { 40, 41, 42, 43, 44, 45 }));
}

TEST (StepEditingTest, GapBeforeTheLastSlotIsFilled)
{
    StepRecord step;
    // Slots 0 and 5 used with a gap between them: the new note takes the first free slot, 1, not
    // the one after slot 5.
    step.flags = kStepPlays | slotBit (0) | slotBit (5);
    step.slots[0].note = 10;
    step.slots[5].note = 20;
    EXPECT_EQ (addNoteToStep (step, 30, false), 1);
    EXPECT_EQ (usedNotes (step), (std::vector<int> { 10, 30, 20 }));
}

TEST (StepEditingTest, ModelStepsUseTheSortSwitchAndCheckIndices)
{
    applyEngineDefaults();   // turns sorting on
    // The model overload finds the step by four indices and uses the engine's sort switch, so 61
    // also goes to slot 0 and 67 moves up.
    EXPECT_EQ (addNoteToStep (0, 0, 0, 0, 67), 0);
    EXPECT_EQ (addNoteToStep (0, 0, 0, 0, 61), 0);
    EXPECT_EQ (usedNotes (*findStep (0, 0, 0, 0)), (std::vector<int> { 61, 67 }));
    // 8 in the first or third index and 0x90 in the fourth are each refused with kStepOutOfRange.
    EXPECT_EQ (addNoteToStep (8, 0, 0, 0, 60), kStepOutOfRange);
    EXPECT_EQ (addNoteToStep (0, 0, 8, 0, 60), kStepOutOfRange);
    EXPECT_EQ (addNoteToStep (0, 0, 0, 0x90, 60), kStepOutOfRange);
}
