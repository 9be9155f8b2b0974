/*
 * Runs the sequencer one tick at a time and drives a whole pattern conversion. Each tick first
 * sends queued All Notes Off, scale changes, NRPN groups and solo updates. It then advances the
 * clocks and runs each awake track's step phase, handles the stop at the bar line, and runs the
 * output pipeline per track before idle tracks go to sleep. setTransport and resetEngine change
 * the shared EngineState that the next tick reads. runConversion resets everything, stores the
 * pattern, ticks through the requested bars and stops.
 */
#include "pattern/engine/SequencerEngine.h"

#include "pattern/engine/ChannelMessages.h"
#include "pattern/engine/EngineState.h"
#include "pattern/engine/IdleTracks.h"
#include "pattern/engine/MasterClock.h"
#include "pattern/engine/MidiEmitter.h"
#include "pattern/engine/OutputPipeline.h"
#include "pattern/engine/PatternEffects.h"
#include "pattern/engine/ScaleTable.h"
#include "pattern/engine/StepScheduler.h"
#include "pattern/engine/TrackTiming.h"
#include "pattern/engine/effects/StandardPatternEffects.h"
#include "pattern/model/DeviceModel.h"
#include "pattern/model/ModelFields.h"

namespace pattern
{
namespace
{

    bool hasBit (std::uint8_t mask, int track) noexcept { return (mask & trackBit (track)) != 0; }

    // Drops every note set and note counter of every track, including the sounding set, without
    // sending note-offs. A monoNote of -1 means no previous mono note. Called only from
    // runConversion.
    void clearNoteState()
    {
        for (auto& t : engineState().tracks)
        {
            t.wanted.clear();
            t.previousWanted.clear();
            t.startRequests.clear();
            t.output.clear();
            t.outputStarts.clear();
            t.sounding.clear();
            t.wantedCount = 0;
            t.startedInStep = 0;
            t.monoNote = -1;
        }
        engineState().liveNotes.clear();
    }

    // Only queues one bit per MIDI channel, so tracks that share a channel set the same bit once.
    // tick() calls sendPendingAllNotesOff before anything else.
    void queueAllNotesOffForTracks()
    {
        auto& state = engineState();
        for (int track = 0; track < kTracks; ++track)
            state.allNotesOffChannels = (std::uint16_t) (state.allNotesOffChannels | (1u << channelOfTrack (track)));
    }

    /** The track whose current pattern is longest; on a tie the previous one stays. */
    void chooseReferenceTrack()
    {
        auto& state = engineState();
        // Recomputed only after referenceStale is set, which happens on a reset, a pattern or
        // direction change, or a chain step.
        if (! state.referenceStale)
            return;
        state.referenceStale = false;
        // Starting from the current reference and requiring a strictly longer length keeps the old
        // track on a tie. Example: with lengths 2, 4, 4 and reference 0, the choice moves to track
        // 1 and not to track 2.
        int best = state.referenceTrack;
        int bestLength = currentPatternOf (best).playableLength();
        for (int track = 0; track < kTracks; ++track)
        {
            const int length = currentPatternOf (track).playableLength();
            if (length > bestLength)
            {
                best = track;
                bestLength = length;
            }
        }
        state.referenceTrack = best;
    }

    // The order matters. Pattern changes are applied before the position moves, and locks are
    // written before the step's notes so that their control changes come first. Durations run down
    // before triggerStep, so the notes the step schedules keep their full length in this tick.
    void runTrackStepPhase (int track)
    {
        auto& state = engineState();
        auto* effects = installedPatternEffects;

        handleTrackPatternChanges (track);
        advanceTrack (track);

        const bool playing = state.transport == kPlaying;
        // A step counts only while playing. advanceTrackGeneral also sets stepAdvanced when a
        // starting track is placed at its start.
        const bool stepped = playing && hasBit (state.stepAdvanced, track);
        if (stepped)
            applyStepLocks (track);

        if (effects != nullptr)
        {
            if (arpeggiatorActive (track))
                effects->arpeggiatorTiming (track, state.tracks[track]);
            effects->envelopeResetRequests (track, state.tracks[track]);
        }

        auto& changes = deviceModel().changes;
        if (hasBit (changes.sound, track))
            sendSoundIfMarked (track);
        // The voice stage reads the mode on every tick; the flag only needs clearing.
        changes.voiceMode = (std::uint8_t) (changes.voiceMode & ~trackBit (track));

        // While the transport does not run, the free clock's every tick delivers the
        // marked values; so the defaults that a conversion marks go out before play
        // starts (and before the recorder is cleared), and only locks are recorded.
        if (stepped || state.transport != kPlaying)
            sendMarkedMixerValues (track);

        if (state.tracks[track].wantedCount != 0)
            runDurations (track);
        if (stepped)
            triggerStep (track);
    }

    /** In the tick that starts the bar after the requested ones, every note ends: the
        cut lands exactly on the bar line and that bar's first step sounds nothing. */
    void checkStopAtBar()
    {
        auto& state = engineState();
        // Clearing stopAtBar here is how runConversion's loop sees that the cut has happened.
        if (state.stopAtBar && state.transport == kPlaying && state.barStart)
        {
            state.stopAtBar = false;
            forgetAllWantedNotes();
        }
    }

    // The pipeline is needed when the track has wanted notes, fresh start requests, or sounding
    // notes that may still need note-offs.
    bool trackHasOutputWork (const TrackPlayState& t) noexcept
    {
        return ! (t.wanted.isEmpty() && t.sounding.isEmpty() && t.startRequests.isEmpty());
    }
} // namespace

// Set during static initialisation. setPatternEffects can replace it or set it to nullptr, so
// callers here check it for null before use.
PatternEffects* installedPatternEffects = &standardPatternEffects();
void setPatternEffects (PatternEffects* effects) noexcept { installedPatternEffects = effects; }

// Clears only timing state. Wanted and sounding notes, the transport and the effects' own states
// are left as they are. With the transport not stopped, every track is marked as starting, so its
// next advance places it at its start and counts a step.
void resetEngine()
{
    auto& state = engineState();
    state.master = {};
    state.free = {};
    state.barStart = false;
    state.stepAdvanced = state.subStepAdvanced = state.effectClock = 0;
    state.freeStepAdvanced = false;
    state.forward = state.currentDirection = 0;
    state.starting = 0;
    state.referenceTrack = 0;
    state.referenceStale = true;
    state.metronomeNote = -1;
    state.sleeping = 0;
    state.playedUnits = 0;

    for (auto& t : state.tracks)
    {
        t.clock = {};
        t.swung = {};
        t.swungUnitsTaken = 0;
        t.accumulator = t.accIncrement = 0;
        t.accSubStep = 0;
        t.position = t.bar = t.pad = 0;
        t.speed = 1.0f;
    }
    deviceModel().globals.tempoOffset = 0;
    rewindChains();

    if (state.transport != kStopped)
        state.starting = kAllTracksMask;
}

void setTransport (int requested)
{
    wakeAllTracks();
    auto& state = engineState();
    const int current = state.transport;

    // Starting from stopped sends Start, restarts recording, arms startPending and resets the
    // effect timers. Starting from paused sends only Continue, and playing while already playing
    // sends nothing.
    if (requested == kPlaying)
    {
        if (current == kStopped)
        {
            emitRealtime (kMidiStart);
            restartRecording();
            state.startPending = true;
            if (installedPatternEffects != nullptr)
                installedPatternEffects->resetTimers();
        }
        else if (current == kPaused)
        {
            emitRealtime (kMidiContinue);
        }
    }
    else
    {
        state.startPending = false;
        // Stop goes out when leaving play, or when a paused transport is stopped completely.
        // Pausing while paused and stopping while stopped send no message, but they still forget
        // notes and queue All Notes Off.
        if (current == kPlaying || (requested == kStopped && current == kPaused))
            emitRealtime (kMidiStop);
        forgetAllWantedNotes();
        queueAllNotesOffForTracks();
        if (requested == kStopped)
            returnTracksToStart();
    }
    // Any requested value other than kPlaying or kPaused ends as kStopped.
    state.transport = requested == kPlaying || requested == kPaused ? requested : kStopped;
}

void tick()
{
    auto& state = engineState();

    // When the counter has not moved on since the last call, the tick returns before changing
    // anything else.
    state.elapsedMs = state.tickCounter - state.lastTick;
    if (state.elapsedMs <= 0)
        return;
    state.lastTick = state.tickCounter;

    // The per-tick flags are cleared before anything in this tick sets them.
    state.barStart = false;
    state.stepAdvanced = state.subStepAdvanced = state.effectClock = 0;
    state.freeStepAdvanced = false;

    sendPendingAllNotesOff();
    if (deviceModel().changes.scale != 0)
        for (int track = 0; track < kTracks; ++track)
            handleScaleChange (track);
    sendMarkedNrpnGroups();
    refreshSoloMaskIfMarked();

    wakeTracksWithWork();
    advanceClocks();
    // Tracks still asleep after wakeTracksWithWork skip the clock update, the step phase and the
    // output pipeline in this tick.
    const auto awake = (std::uint8_t) ~state.sleeping;
    for (int track = 0; track < kTracks; ++track)
        if (hasBit (awake, track))
            updateTrackClock (track);
    chooseReferenceTrack();

    for (int track = 0; track < kTracks; ++track)
        if (hasBit (awake, track))
            runTrackStepPhase (track);

    // Runs after every track's step phase and before any output. Notes that the bar's first step
    // just scheduled are forgotten in the same tick and never reach the outputs.
    checkStopAtBar();

    const bool effectsInstalled = installedPatternEffects != nullptr;
    for (int track = 0; track < kTracks; ++track)
    {
        auto& t = state.tracks[track];
        if (! hasBit (awake, track))
            continue;
        // Live notes or an active effect force the pipeline even when the track has no notes of
        // its own, since they can make notes sound from an empty wanted set.
        if (trackHasOutputWork (t) || ! state.liveNotes.isEmpty() || (effectsInstalled && anyPatternEffectActive (track)))
        {
            runOutputStagesToEnvelope (track);
            runVoiceLimitAndNoteMessages (track);
        }
        // Done for every awake track even when the pipeline was skipped, so start requests never
        // carry over into the next tick.
        t.previousWanted = t.wanted;
        t.startRequests.clear();
    }

    sleepIdleTracks();
}

void advanceOneTick()
{
    // The counter moves before tick() so that tick() sees elapsed time and does not return early.
    ++engineState().tickCounter;
    tick();
}

bool runConversion (const PatternRecord& pattern, int bars)
{
    auto& state = engineState();
    auto& model = deviceModel();

    // 1: a clean engine, stopped
    state.tickCounter = 0;
    state.lastTick = 0;
    resetEngine();
    state.transport = kStopped;
    state.startPending = false;
    clearNoteState();
    state.arpOverride = state.echoOverride = state.envelopeOverride = 0;
    if (installedPatternEffects != nullptr)
        installedPatternEffects->resetAll();
    state.stopAtBar = false;

    // Rejected only after the reset, so a refused call still leaves the engine clean and stopped.
    if (bars < 1)
        return false;

    // 2: the pattern goes to track 0, pattern 0
    storePattern (0, 0, pattern);

    // 3: track 0 selected, stopped, one tick to settle
    model.globals.selectedTrack = 0;
    setTransport (kStopped);
    // Runs one stopped tick before play, so the stopped-transport handling (marked values sent,
    // tracks placed at start) is done first.
    advanceOneTick();

    // 4: play from the start
    setTransport (kPlaying);

    // 5: run until the bar after the requested ones begins
    bool flagSet = false;
    bool finished = false;
    // The stop is armed during the last step of the final bar. The next bar line then sets
    // barStart, checkStopAtBar clears the flag, and the loop ends. Example: bars = 2 arms the stop
    // at master bar 1, step 15. The loop stops one short of the limit because the settling tick
    // has already used one.
    for (int i = 0; i < kConversionTickLimit - 1; ++i)
    {
        if (! flagSet && state.master.bar == bars - 1 && state.master.step == 15)
        {
            state.stopAtBar = true;
            flagSet = true;
        }
        advanceOneTick();
        if (flagSet && ! state.stopAtBar)
        {
            finished = true;
            break;
        }
    }

    // 6: stop
    setTransport (kStopped);
    // The extra tick lets the All Notes Off queued by the stop, and the note-offs for notes still
    // sounding, go out before returning.
    if (finished)
        advanceOneTick();
    return finished;
}
} // namespace pattern
