/*
 * Moves the master and free clocks by the tick's elapsed time in clock units. The boundaries they
 * cross become engine flags, MIDI clock bytes and metronome notes. The master moves only while
 * playing, holds still when paused and resets when stopped; the free clock always moves and drives
 * effect timing. A pending start is handled after the master has moved, on the first playing tick
 * with a positive increment, so a tempo of zero holds the start back.
 */
#include "pattern/engine/MasterClock.h"

#include "pattern/engine/EngineState.h"
#include "pattern/engine/MidiEmitter.h"
#include "pattern/model/DeviceModel.h"

namespace pattern
{
namespace
{
    constexpr int kMetronomeVelocities[4] = { 25, 50, 75, 100 };

    void soundMetronome (int step)
    {
        auto& state = engineState();
        const auto& g = deviceModel().globals;
        // Note 34 marks the bar's downbeat and 33 the other beats. With the metronome off,
        // velocity 0 makes emitNote send a note-off, and nothing is left to release.
        const int note = step == 0 ? 34 : 33;
        // The low two bits of the volume pick the velocity: volume 6 gives 6 & 3 = 2, which is
        // velocity 75.
        const int velocity = g.metronomeOn != 0 ? kMetronomeVelocities[g.metronomeVolume & 3] : 0;
        emitNote (kMetronomeTrack, note, velocity);
        state.metronomeNote = velocity > 0 ? note : -1;
    }

    void releaseMetronome()
    {
        auto& state = engineState();
        if (state.metronomeNote >= 0)
        {
            emitNote (kMetronomeTrack, state.metronomeNote, 0);
            state.metronomeNote = -1;
        }
    }

    /** Moves a clock on; calls onStep (oldStep, newStep) for each step boundary crossed.
        Returns true when the sub-step (MIDI clock) changed. */
    template <typename OnStep>
    bool advance (ClockPosition& clock, std::int64_t units, OnStep&& onStep)
    {
        // Counts MIDI clocks within the bar, six per step, so crossing a step always reports a
        // change. For example, step 2 sub 5 gives 17, and step 3 sub 0 gives 18.
        const int before = clock.step * 6 + clock.subStep;
        clock.incrementUnits = units;
        clock.phaseUnits += units;
        // A loop because a long tick can cross several steps, each calling onStep. At 120.0 BPM,
        // 250 ms is 1200 × 250 = 300000 units, which is two steps.
        while (clock.phaseUnits >= kUnitsPerStep)
        {
            clock.phaseUnits -= kUnitsPerStep;
            const int oldStep = clock.step;
            if (++clock.step == 16)
            {
                clock.step = 0;
                ++clock.bar;
            }
            onStep (oldStep, (int) clock.step);
        }
        if (clock.phaseUnits < 0)
            clock.phaseUnits = 0;
        clock.subStep = (std::uint8_t) (clock.phaseUnits / kUnitsPerSubStep);
        return clock.step * 6 + clock.subStep != before;
    }
} // namespace

std::int64_t unitsPerMillisecond() noexcept
{
    const auto& g = deviceModel().globals;
    // Tempo 1200 with offset -5 gives 1195 units per ms.
    const int tenths = (int) g.tempo + (int) g.tempoOffset;
    return tenths > 0 ? tenths : 0;
}

void advanceClocks()
{
    auto& state = engineState();
    const auto units = unitsPerMillisecond() * state.elapsedMs;

    if (state.transport == kPlaying)
    {
        const bool clockTick = advance (state.master, units, [&] (int oldStep, int newStep)
        {
            // Each step boundary first releases the previous click, so a click lasts at most one
            // step.
            releaseMetronome();
            if (newStep == 0)
                state.barStart = true;
            // True for 3→4, 7→8, 11→12 and 15→0, the quarter-note beats.
            if (oldStep % 4 == 3 && newStep % 4 == 0)
                soundMetronome (newStep);
        });
        state.playedUnits += units;
        if (clockTick)
            emitRealtime (kMidiClock);
    }
    else if (state.transport == kPaused)
    {
        state.master.incrementUnits = 0;
    }
    else
    {
        state.master = {};
    }

    if (state.startPending && state.transport == kPlaying && state.master.incrementUnits > 0)
    {
        state.barStart = true;
        // Marking every track's step and sub-step as advanced makes all tracks act on the starting
        // position in this tick.
        state.stepAdvanced = kAllTracksMask;
        state.subStepAdvanced = kAllTracksMask;
        emitRealtime (kMidiClock);
        soundMetronome (state.master.step);
        state.startPending = false;
    }

    const bool freeClockTick = advance (state.free, units, [&] (int, int) { state.freeStepAdvanced = true; });
    if (freeClockTick)
    {
        state.effectClock = kAllTracksMask;
        // While not playing, clock bytes go out only when clockWhileStopped is exactly 1.
        if (state.transport != kPlaying && deviceModel().globals.clockWhileStopped == 1)
            emitRealtime (kMidiClock);
    }
}
} // namespace pattern
