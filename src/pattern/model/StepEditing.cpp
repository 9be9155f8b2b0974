/*
 * Edits the note slots of one step. A new note goes into the slot after the highest used one, or
 * into an earlier gap. The slot marks in flags record which slots hold notes, and settlePlayBit
 * brings the play bit in line with those marks after each add. Sorting, when asked for, compacts
 * the used slots into ascending note order.
 */
#include "pattern/model/StepEditing.h"

#include <algorithm>

#include "pattern/model/ModelFields.h"

namespace pattern
{
namespace
{
    int usedSlotCount (const StepRecord& step) noexcept
    {
        int count = 0;
        for (int k = 0; k < kSlotsPerStep; ++k)
            count += step.slotUsed (k) ? 1 : 0;
        return count;
    }

    int slotHoldingNote (const StepRecord& step, std::uint8_t note) noexcept
    {
        for (int k = 0; k < kSlotsPerStep; ++k)
            if (step.slotUsed (k) && step.slots[k].note == note)
                return k;
        return -1;
    }

    int slotForNewNote (const StepRecord& step) noexcept
    {
        int last = -1;
        for (int k = 0; k < kSlotsPerStep; ++k)
            if (step.slotUsed (k))
                last = k;
        // With slots 0 and 5 used, last + 1 is 6, so the loop below returns slot 1.
        if (last + 1 < kSlotsPerStep)
            return last + 1;
        // The last slot is taken but an earlier one is free (a gap left by the device).
        for (int k = 0; k < kSlotsPerStep; ++k)
            if (! step.slotUsed (k))
                return k;
        return -1;
    }

    /** Bit 0 follows the slot marks: set with any slot marked, otherwise the step
        goes back to "slot 0 marked, step off". Bits 7 and up are never touched. */
    void settlePlayBit (StepRecord& step) noexcept
    {
        const auto high = step.flags & ~kStepLowBits;
        const auto slots = step.flags & kSlotBits;
        step.flags = high | (slots != 0 ? (slots | kStepPlays) : slotBit (0));
    }
} // namespace

void sortStepNotes (StepRecord& step) noexcept
{
    NoteSlot used[kSlotsPerStep];
    int count = 0;
    for (int k = 0; k < kSlotsPerStep; ++k)
        if (step.slotUsed (k))
            used[count++] = step.slots[k];

    // The sort is stable, so equal notes keep their slot order. With note 64 in slot 1 and note 60
    // in slot 3, the result is 60 in slot 0 and 64 in slot 1.
    std::stable_sort (used, used + count, [] (const NoteSlot& a, const NoteSlot& b) { return a.note < b.note; });

    auto marks = 0u;
    for (int k = 0; k < kSlotsPerStep; ++k)
    {
        step.slots[k] = k < count ? used[k] : NoteSlot {};
        if (k < count)
            marks |= slotBit (k);
    }
    step.flags = (step.flags & ~kSlotBits) | marks;
}

int addNoteToStep (StepRecord& step, std::uint8_t note, bool sortNotes) noexcept
{
    int slot = -1;

    // A step that does not play reuses slot 0 and drops the other slot marks, whatever note data
    // those slots still hold.
    if (! step.plays())
    {
        slot = 0;
        step.slots[0].note = note;
        step.flags = (step.flags & ~kSlotBits) | slotBit (0);
    }
    else if (slotHoldingNote (step, note) >= 0)
    {
        // A note already present is not added again; its slot is returned and the step is left
        // unchanged.
        return slotHoldingNote (step, note);
    }
    else
    {
        if (usedSlotCount (step) >= kSlotsPerStep)
            return kStepFull;
        slot = slotForNewNote (step);
        step.slots[slot].note = note;
        step.flags |= slotBit (slot);
    }

    if (sortNotes)
    {
        sortStepNotes (step);
        // Sorting moves notes, so the new note's slot is looked up again.
        slot = slotHoldingNote (step, note);
    }
    settlePlayBit (step);
    return slot;
}

int addNoteToStep (int track, int pattern, int bar, int step, std::uint8_t note) noexcept
{
    auto* record = findStep (track, pattern, bar, step);
    if (record == nullptr)
        return kStepOutOfRange;
    auto& model = deviceModel();
    // Marked before the edit, so the pattern mask is set even when the step is full or already
    // holds the note.
    model.changes.pattern = (std::uint8_t) (model.changes.pattern | trackBit (track));
    return addNoteToStep (*record, note, model.globals.sortStepNotes);
}
} // namespace pattern
