/*
 * Turns the step a track has reached into parameter writes and wanted notes, then runs those
 * notes' lengths down tick by tick. A wanted note stores a remaining count of whole steps, a
 * fraction in clock units and its velocity. Start requests mark the notes begun this tick for the
 * output pipeline. forgetAllWantedNotes empties these sets for every track and then tells the
 * effects.
 */
#include "pattern/engine/StepScheduler.h"

#include <algorithm>

#include "pattern/engine/EngineState.h"
#include "pattern/engine/PatternEffects.h"
#include "pattern/model/DeviceModel.h"
#include "pattern/model/ModelFields.h"

namespace pattern
{
const StepRecord* currentStepOf (int track) noexcept
{
    const auto* block = findTrack (track);
    if (block == nullptr)
        return nullptr;
    const auto& t = engineState().tracks[track];
    return findStep (track, currentPatternIndex (track), t.bar, t.pad);
}

void applyStepLocks (int track)
{
    const auto* step = currentStepOf (track);
    if (step == nullptr || ! step->plays())
        return;

    if (step->cutoffLock != kNoLock)    writeTrackField (track, TrackField::cutoff, step->cutoffLock);
    if (step->resonanceLock != kNoLock) writeTrackField (track, TrackField::resonance, step->resonanceLock);
    if (step->attackLock != kNoLock)    writeTrackField (track, TrackField::attack, step->attackLock);
    if (step->releaseLock != kNoLock)   writeTrackField (track, TrackField::release, step->releaseLock);
}

void triggerStep (int track)
{
    const auto* step = currentStepOf (track);
    if (step == nullptr || ! step->plays())
        return;

    auto& t = engineState().tracks[track];
    t.startedInStep = 0;
    for (int k = 0; k < kSlotsPerStep; ++k)
    {
        if (! step->slotUsed (k))
            continue;
        const auto& slot = step->slots[k];
        // Gate g lasts (g + 1) quarter steps, minus the part of the step the accumulator has
        // already passed, so the note ends at the same point after the step line however far into
        // the step it was triggered. Example: gate 3 with accumulator 0 gives four quarters, one
        // full step.
        const auto duration = (slot.gate + 1) * (kUnitsPerStep / 4) - t.accumulator;
        scheduleNote (track, slot.note, slot.velocity, duration);
    }
}

void scheduleNote (int track, int note, int velocity, std::int64_t durationUnits)
{
    // Note bytes come from the device; anything outside 0..127 names no note.
    if (! NoteSet::isNote (note) || ! isValidTrack (track))
        return;

    auto& state = engineState();
    auto& t = state.tracks[track];
    const bool alreadyWanted = t.wanted.contains (note);
    // A note that is already wanted is retriggered even past the limit; only new notes are
    // refused.
    if (t.startedInStep >= kMaxNotesPerStep && ! alreadyWanted)
        return;
    // The per-step count grows only while playing, so notes scheduled while stopped or paused do
    // not add to it.
    if (state.transport == kPlaying)
        ++t.startedInStep;

    // wantedCount changes only when the set actually gains a note, so it stays equal to the size
    // of wanted.
    if (! alreadyWanted)
    {
        t.wanted.add (note);
        ++t.wantedCount;
    }
    if (durationUnits < 0)
        durationUnits = 0;
    // The whole-step count is capped at 255 to fit its byte, so a longer duration is cut short;
    // the fraction keeps the remainder.
    t.remainingWhole[note] = (std::uint8_t) std::min<std::int64_t> (durationUnits / kUnitsPerStep, 255);
    t.remainingFraction[note] = durationUnits % kUnitsPerStep;
    t.velocity[note] = (std::uint8_t) velocity;
    t.heldVelocity[note] = (std::uint8_t) velocity;
    t.startRequests.add (note);
}

void runDurations (int track)
{
    auto& t = engineState().tracks[track];
    if (t.wantedCount == 0)
        return;

    const auto increment = t.accIncrement;
    t.wanted.forEach ([&] (int note)
    {
        auto& fraction = t.remainingFraction[note];
        auto& whole = t.remainingWhole[note];
        // Each tick subtracts the track's advance. Borrowing one whole step keeps the fraction
        // from staying negative while whole steps remain.
        fraction -= increment;
        if (fraction < 0 && whole > 0)
        {
            --whole;
            fraction += kUnitsPerStep;
        }
        // A note ends once less than kNoteEndThresholdUnits is left in its last step, not only
        // when it reaches zero.
        if (whole == 0 && fraction < kNoteEndThresholdUnits)
        {
            t.wanted.remove (note);
            --t.wantedCount;
        }
    });
}

void forgetAllWantedNotes()
{
    for (auto& t : engineState().tracks)
    {
        t.wanted.clear();
        t.wantedCount = 0;
        t.startRequests.clear();
    }
    // Arpeggio notes and echo tails end with the notes they came from.
    if (auto* effects = getPatternEffects())
        effects->forgetNotes();
}
} // namespace pattern
