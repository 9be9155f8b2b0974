#pragma once
// Adding notes to a step while keeping the step's invariants: no note twice, at
// most six notes, slot marks and the play bit consistent, optional ascending sort.
// Called on the conversion thread.
#include <cstdint>

#include "pattern/model/StepRecord.h"

namespace pattern
{
constexpr int kStepFull = -100;
constexpr int kStepOutOfRange = -1;

/** Adds a note to a step. Returns the slot that holds the note afterwards (0..5),
    kStepFull when the step already holds six notes, kStepOutOfRange for an index out
    of range. Only the note byte of the slot is written; with sorting on the slots are
    re-packed in ascending note order. */
int addNoteToStep (int track, int pattern, int bar, int step, std::uint8_t note) noexcept;

/** The same rules on a step record outside the model. */
int addNoteToStep (StepRecord& step, std::uint8_t note, bool sortNotes) noexcept;

/** Re-packs the used slots in ascending note order into slots 0..n-1 and resets the rest. */
void sortStepNotes (StepRecord& step) noexcept;
} // namespace pattern
