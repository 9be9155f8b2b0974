#pragma once
// What a step does when a track reaches it: its parameter locks, its notes with
// their durations, and the running-out of the durations tick by tick. Called from
// the engine's tick on the conversion thread.
#include <cstdint>

namespace pattern
{
/** The step the track plays now (pattern, bar, pad), or nullptr. */
const struct StepRecord* currentStepOf (int track) noexcept;

/** A playing step's locks become the track's cutoff, resonance, attack and release
    and are marked, so that their control changes go out ahead of the step's notes. */
void applyStepLocks (int track);

/** Schedules the notes of the playing step the track has reached. */
void triggerStep (int track);

/** Makes a note wanted for the duration (in clock units); the first six starts of
    a step count, further new notes are ignored. */
void scheduleNote (int track, int note, int velocity, std::int64_t durationUnits);

/** Runs the wanted notes' durations down by the track's accumulator increment. */
void runDurations (int track);

/** Forgets every wanted note of every track. */
void forgetAllWantedNotes();
} // namespace pattern
