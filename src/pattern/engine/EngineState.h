#pragma once
// The state of the sequencer engine: transport, clocks, per-track play and note
// state, and the per-tick masks (bit n = track n). One process-wide instance,
// unguarded: it is used only by the thread that runs a conversion, one at a time.
#include <cstdint>

#include "pattern/engine/ClockPosition.h"
#include "pattern/engine/NoteSet.h"
#include "pattern/model/DeviceModel.h"
#include "pattern/model/ModelFields.h"
#include "pattern/model/TrackBlock.h"

namespace pattern
{
enum TransportState : int
{
    kStopped = 0,
    kPlaying = 1,
    kPaused = 2
};

constexpr int kMetronomeTrack = 9;
constexpr int kMaxNotesPerStep = 6;
constexpr int kMaxNoteOnsPerTick = 6;
constexpr int kVoiceLimit = 6;
/** A note whose remaining time falls below this leaves (0.004 steps). */
constexpr std::int64_t kNoteEndThresholdUnits = kUnitsPerStep * 4 / 1000;

struct TrackPlayState
{
    ClockPosition clock;               // the master clock as this track last saw it
    ClockPosition swung;               // the same moment after the swing warp
    std::int64_t swungUnitsTaken = 0;  // the swung position (in the bar) last taken
    std::int64_t accumulator = 0;      // phase accumulator, in clock units
    std::int64_t accIncrement = 0;     // what the accumulator received this tick
    std::uint8_t accSubStep = 0;
    int position = 0;                  // 0..15 within the bar
    int bar = 0;                       // 0..7 within the pattern
    int pad = 0;                       // the pad the position plays
    int chainPosition = 0;
    int swing = 0;                     // percent, re-read when marked
    float speed = 1.0f;
    int monoNote = -1;

    /** Whether the current pattern has no playing step, as last checked when the
        pattern's change flag was handled (for the pattern index checked). */
    bool patternIsSilent = false;
    int silenceCheckedPattern = -1;
    std::int64_t sleptAtUnits = 0;     // playedUnits when the track fell asleep

    NoteSet wanted;                    // notes whose duration has not run out
    NoteSet previousWanted;
    NoteSet startRequests;             // notes that became wanted this tick
    NoteSet output;                    // what the pipeline lets sound
    NoteSet outputStarts;              // the pipeline's start requests
    NoteSet sounding;                  // on at the MIDI outputs
    int wantedCount = 0;
    int startedInStep = 0;

    std::uint8_t remainingWhole[128] {};
    std::int64_t remainingFraction[128] {};   // clock units
    std::uint8_t velocity[128] {};            // the velocity to sound
    std::uint8_t heldVelocity[128] {};        // the velocity of the held note
};

struct EngineState
{
    int transport = kStopped;
    bool startPending = false;

    std::int64_t tickCounter = 0;
    std::int64_t lastTick = 0;
    std::int64_t elapsedMs = 0;

    ClockPosition master;
    ClockPosition free;
    bool barStart = false;
    int metronomeNote = -1;

    std::uint8_t stepAdvanced = 0;     // per tick
    std::uint8_t subStepAdvanced = 0;  // per tick
    std::uint8_t effectClock = 0;      // free-clock sub-step: effects run while stopped
    bool freeStepAdvanced = false;     // per tick
    std::uint8_t starting = 0;         // tracks to start on their next playing tick
    std::uint8_t forward = 0;          // base direction (set = forward)
    std::uint8_t currentDirection = 0; // toggled by switch-back
    std::uint8_t soloMask = 0;
    std::uint16_t allNotesOffChannels = 0;
    bool stopAtBar = false;
    int referenceTrack = 0;
    bool referenceStale = true;        // a pattern or its length may have changed

    /** Tracks with nothing to play and nothing pending skip their per-tick work; they
        catch up on their position when anything could make them heard again. */
    std::uint8_t sleeping = 0;
    std::int64_t playedUnits = 0;      // master clock units moved while playing

    std::uint8_t arpOverride = 0;      // effect on for the track whatever its pattern says
    std::uint8_t echoOverride = 0;
    std::uint8_t envelopeOverride = 0;

    NoteSet inScale;                   // notes of the device's scale and key
    NoteSet liveNotes;                 // played on the device's keys (none in a conversion)
    NoteSet recordedControllers;       // control changes the recorder keeps

    TrackPlayState tracks[kTracks];
};

/** The process-wide engine state. */
extern EngineState theEngineState;
inline EngineState& engineState() noexcept { return theEngineState; }

/** The index of the pattern a track plays now (0 when its stored index is out of range). */
inline int currentPatternIndex (int track) noexcept
{
    if (! isValidTrack (track))
        return 0;
    const int index = deviceModel().tracks[track].header.currentPattern;
    return isValidPattern (index) ? index : 0;
}

/** The pattern a track plays now (pattern 0 when its current index is out of range). */
inline const PatternRecord& currentPatternOf (int track) noexcept
{
    return deviceModel().tracks[isValidTrack (track) ? track : 0].patterns[currentPatternIndex (track)];
}

/** Whether the track sends notes and program changes (mute and solo); the
    metronome always sounds. */
bool trackSounds (int track) noexcept;

// Whether an effect is on for the track, by its pattern's field or its override flag;
// asked several times per track and tick, hence inline.
inline bool arpeggiatorActive (int track) noexcept
{
    return currentPatternOf (track).arpOn != 0 || (theEngineState.arpOverride & trackBit (track)) != 0;
}
inline bool noteEchoActive (int track) noexcept
{
    return currentPatternOf (track).echoOn != 0 || (theEngineState.echoOverride & trackBit (track)) != 0;
}
inline bool expressionEnvelopeActive (int track) noexcept
{
    return currentPatternOf (track).envelopeOn != 0 || (theEngineState.envelopeOverride & trackBit (track)) != 0;
}
inline bool anyPatternEffectActive (int track) noexcept
{
    const auto& p = currentPatternOf (track);
    const auto overrides = theEngineState.arpOverride | theEngineState.echoOverride | theEngineState.envelopeOverride;
    return (p.arpOn | p.echoOn | p.envelopeOn) != 0 || (overrides & trackBit (track)) != 0;
}
} // namespace pattern
