/*
 * Moves each track through its pattern in clock units. The master clock is copied per track and
 * warped by swing. That increment, scaled by the track's speed, is added to an accumulator, and
 * each full step in it moves the position one step forward or back. The position is held as bar,
 * step within the bar, and the pad found through the pattern's direction. The direction is the
 * pair of forward and currentDirection bits, and a completed cycle moves the track along its
 * chain. Pattern, direction and swing changes are taken from the model's change flags.
 */
#include "pattern/engine/TrackTiming.h"

#include <algorithm>
#include <cmath>

#include "pattern/engine/EngineState.h"
#include "pattern/model/DeviceModel.h"
#include "pattern/model/ModelFields.h"
#include "pattern/model/StepOrderTable.h"

namespace pattern
{
namespace
{
    // A bar is 16 steps. kMaxIncrement sets the largest advance, 64 steps, that a single tick may
    // add.
    constexpr std::int64_t kUnitsPerBar = 16 * kUnitsPerStep;
    constexpr std::int64_t kMaxIncrement = 64 * kUnitsPerStep;

    bool hasBit (std::uint8_t mask, int track) noexcept { return (mask & trackBit (track)) != 0; }

    void setBit (std::uint8_t& mask, int track, bool on) noexcept
    {
        mask = (std::uint8_t) (on ? (mask | trackBit (track)) : (mask & ~trackBit (track)));
    }

    // Reads and clears one track's flag, so each marked change is handled once.
    bool takeBit (std::uint8_t& mask, int track) noexcept
    {
        const bool was = hasBit (mask, track);
        setBit (mask, track, false);
        return was;
    }

    void updatePad (int track, TrackPlayState& t) noexcept
    {
        t.pad = padForPosition (currentPatternOf (track).direction, t.position);
    }

    // Reflects the position across the pattern: step p becomes 15 - p and bar b becomes length - 1
    // - b. Example: with length 2, bar 0 position 3 becomes bar 1 position 12.
    void mirrorPosition (int track, TrackPlayState& t, int length) noexcept
    {
        t.position = 15 - t.position;
        t.bar = length - 1 - t.bar;
        if (t.bar < 0 || t.bar >= length)
            t.bar = 0;
        updatePad (track, t);
    }

    /** Moves the chain on after a completed cycle; true when the track switched pattern. */
    bool stepChain (int track, TrackPlayState& t)
    {
        const auto& header = deviceModel().tracks[track].header;
        // The chain length is capped at the number of chain entries, so chainPosition stays a
        // valid index into header.chain.
        const int length = std::min (wordA::chainLength.read (header.wordA), kChainEntries);
        if (length <= 0)
            return false;

        // The chain position moves first, so with a single entry it stays at 0 and the same
        // pattern starts again.
        t.chainPosition = (t.chainPosition + 1) % length;
        const int entry = header.chain[t.chainPosition];
        // An invalid entry leaves the chain position moved on but keeps the current pattern.
        if (! isValidPattern (entry))
            return false;

        writeTrackField (track, TrackField::currentPattern, entry);
        engineState().referenceStale = true;
        // Pending pattern and direction flags are cleared because placeTrackAtStart sets position
        // and direction itself. Left set, applyTrackPatternChanges would mirror or reposition the
        // track again.
        deviceModel().changes.pattern = (std::uint8_t) (deviceModel().changes.pattern & ~trackBit (track));
        deviceModel().changes.direction = (std::uint8_t) (deviceModel().changes.direction & ~trackBit (track));
        // The switch happens on this step boundary; the overshoot of the accumulator is
        // kept so that the chained track stays in step with the master clock.
        const auto overshoot = t.accumulator;
        placeTrackAtStart (track);
        t.accumulator = overshoot;
        return true;
    }

    void advancePosition (int track, TrackPlayState& t)
    {
        auto& state = engineState();
        const auto& p = currentPatternOf (track);
        const int length = p.playableLength();
        // n is the absolute step index within the pattern and last is its final step. Example: 2
        // bars give last = 31, and bar 1 position 4 gives n = 20.
        const int last = 16 * length - 1;
        int n = std::min (16 * t.bar + t.position, last);
        // The track moves forward when the two bits agree. forward holds the pattern's reverse
        // setting, and currentDirection flips at each switch-back bounce.
        const bool forward = hasBit (state.forward, track) == hasBit (state.currentDirection, track);
        bool cycleComplete = false;

        if (forward)
        {
            if (n >= last)
            {
                // Without switch-back the pattern wraps to its other end and the cycle is
                // complete. With switch-back the direction flips and n stays on the end step for
                // this advance.
                if (p.switchBack == 0)
                {
                    n = 0;
                    cycleComplete = true;
                }
                else
                {
                    setBit (state.currentDirection, track, ! hasBit (state.currentDirection, track));
                    // With switch-back a cycle completes only at the bounce on the end the pattern
                    // starts from, after one full trip there and back.
                    cycleComplete = p.reverse != 0;
                }
            }
            else
            {
                ++n;
            }
        }
        else
        {
            if (n <= 0)
            {
                if (p.switchBack == 0)
                {
                    n = last;
                    cycleComplete = true;
                }
                else
                {
                    setBit (state.currentDirection, track, ! hasBit (state.currentDirection, track));
                    cycleComplete = p.reverse == 0;
                }
            }
            else
            {
                --n;
            }
        }

        t.bar = n / 16;
        // A bar beyond 7 falls back to bar 0, keeping the bar in 0..7.
        if (t.bar > 7)
            t.bar = 0;
        t.position = n % 16;
        updatePad (track, t);

        if (cycleComplete)
            stepChain (track, t);
    }
} // namespace

// Swing warps time inside each pair of steps. h is the position in the pair in steps (0..2), and
// warped = (1 - (1 - h/2) s) h leaves 0 and 2 fixed while pulling the middle back. Example: s =
// 0.5 at h = 1 gives 0.75 of a step, so the pair's second step starts later. The result is clamped
// to just under two steps.
std::int64_t swungUnitsInPair (std::int64_t unitsInPair, int swingPercent) noexcept
{
    if (swingPercent <= 0)
        return unitsInPair;
    const double s = std::min (swingPercent, 100) / 100.0;
    const double h = (double) unitsInPair / (double) kUnitsPerStep;
    const double warped = (1.0 - (1.0 - h / 2.0) * s) * h;
    return std::clamp<std::int64_t> (std::llround (warped * (double) kUnitsPerStep), 0, 2 * kUnitsPerStep - 1);
}

void updateSwungTrackClock (int track)
{
    auto& state = engineState();
    auto& t = state.tracks[track];

    // The copied increment is how far the master moved within the bar since the track's last copy,
    // wrapped over the bar line.
    auto copyIncrement = state.master.unitsInBar() - t.clock.unitsInBar();
    if (copyIncrement < 0)
        copyIncrement += kUnitsPerBar;
    if (copyIncrement < -kUnitsPerBar || copyIncrement > kUnitsPerBar)
        copyIncrement = 0;
    t.clock = state.master;
    t.clock.incrementUnits = copyIncrement;

    // pairStep is the even step that opens the current pair; inPair is the master position within
    // that pair, in units.
    const int pairStep = state.master.step & ~1;
    const auto inPair = (state.master.step & 1) * kUnitsPerStep + state.master.phaseUnits;
    const auto swungInBar = pairStep * kUnitsPerStep + swungUnitsInPair (inPair, t.swing);

    t.swung = state.master;
    t.swung.step = (std::uint8_t) (swungInBar / kUnitsPerStep);
    t.swung.phaseUnits = swungInBar % kUnitsPerStep;
    t.swung.subStep = (std::uint8_t) (t.swung.phaseUnits / kUnitsPerSubStep);

    // The track only ever moves ahead; a warp that would step back (a swing change in
    // the middle of a pair) holds the track until the music catches up with it.
    auto ahead = swungInBar - t.swungUnitsTaken;
    if (ahead < 0)
        ahead += kUnitsPerBar;
    // Forward moves of less than half a bar are taken. A zero move gives no increment, and a
    // backward warp, which appears as more than half a bar ahead after wrapping, gives none
    // either.
    if (ahead > 0 && ahead < kUnitsPerBar / 2)
    {
        t.swungUnitsTaken = swungInBar;
        t.swung.incrementUnits = ahead;
    }
    else
    {
        t.swung.incrementUnits = 0;
    }
}

void applyTrackPatternChanges (int track)
{
    auto& model = deviceModel();
    auto& state = engineState();
    auto& t = state.tracks[track];
    const auto& p = currentPatternOf (track);

    // Swing is capped at 100 percent.
    if (takeBit (model.changes.swing, track))
        t.swing = std::min<int> (p.swing, 100);

    const bool patternChanged = takeBit (model.changes.pattern, track);
    const bool directionChanged = takeBit (model.changes.direction, track);
    if (! patternChanged && ! directionChanged)
        return;

    state.referenceStale = true;
    t.patternIsSilent = patternHasNoPlayingStep (p);
    t.silenceCheckedPattern = currentPatternIndex (track);

    const int length = p.playableLength();
    const bool wantForward = p.reverse == 0;
    // When the pattern's reverse setting differs from the track's, the position is mirrored so
    // that the distance already travelled from the starting end is kept.
    if (hasBit (state.forward, track) != wantForward)
    {
        setBit (state.forward, track, wantForward);
        mirrorPosition (track, t, length);
    }
    // A pattern without switch-back has to run in its base direction, so a track caught on the
    // return leg of a bounce is turned around and mirrored.
    if (p.switchBack == 0 && ! hasBit (state.currentDirection, track))
    {
        setBit (state.currentDirection, track, true);
        mirrorPosition (track, t, length);
    }
    // A position past the end of a shorter pattern falls back to bar 0 at the same step position.
    if (16 * t.bar + t.position >= 16 * length)
        t.bar = 0;
    updatePad (track, t);
}

void placeTrackAtStart (int track)
{
    auto& state = engineState();
    auto& t = state.tracks[track];
    const auto& p = currentPatternOf (track);

    if (p.reverse == 0)
    {
        t.position = 0;
        t.bar = 0;
        setBit (state.forward, track, true);
    }
    else
    {
        // A reverse pattern starts on the last step of its last playable bar.
        t.position = 15;
        t.bar = p.playableLength() - 1;
        setBit (state.forward, track, false);
    }
    setBit (state.currentDirection, track, true);
    // The accumulator is cleared here, so a caller that must keep an overshoot, as stepChain does,
    // restores it afterwards.
    t.accumulator = 0;
    t.accSubStep = 0;
    updatePad (track, t);
}

void advanceTrackGeneral (int track)
{
    auto& state = engineState();
    auto& t = state.tracks[track];
    t.accIncrement = 0;

    if (state.transport == kStopped)
    {
        // Stopped tracks wait at their start, and their warp starts again from step 0.
        // This is the track start, so a start still pending from a reset made while
        // playing is done too; left pending it would hold the track back for a tick
        // after play begins and every step would come one millisecond late.
        placeTrackAtStart (track);
        t.swungUnitsTaken = 0;
        setBit (state.starting, track, false);
        return;
    }
    if (state.transport != kPlaying)
        return;

    // A starting track is placed at its start and counts a step in this tick without using the
    // clock, so its first step triggers at once.
    if (takeBit (state.starting, track))
    {
        placeTrackAtStart (track);
        setBit (state.stepAdvanced, track, true);
        setBit (state.subStepAdvanced, track, true);
        return;
    }

    // At speed 1.0 the floating-point multiply is skipped, so normal-speed tracks take the swung
    // increment exactly.
    auto increment = t.speed == 1.0f ? t.swung.incrementUnits
                                     : (std::int64_t) std::llround ((double) t.speed * (double) t.swung.incrementUnits);
    // A negative or oversized increment becomes 0, which holds the track still for this tick.
    if (increment > kMaxIncrement || increment < 0)
        increment = 0;
    t.accIncrement = increment;
    t.accumulator += increment;

    // An accumulator of 64 steps or more is reset to 0 rather than stepped through.
    if (t.accumulator >= kMaxIncrement)
        t.accumulator = 0;
    // Each whole step held in the accumulator advances the position once; at high speed several
    // steps can pass in one tick.
    while (t.accumulator >= kUnitsPerStep)
    {
        t.accumulator -= kUnitsPerStep;
        advancePosition (track, t);
        setBit (state.stepAdvanced, track, true);
        setBit (state.subStepAdvanced, track, true);
    }

    // Sub-step changes are flagged on their own, so code that acts between steps sees them even in
    // ticks with no step advance.
    const auto subStep = (std::uint8_t) (t.accumulator / kUnitsPerSubStep);
    if (subStep != t.accSubStep)
    {
        t.accSubStep = subStep;
        setBit (state.subStepAdvanced, track, true);
    }
}

bool patternHasNoPlayingStep (const PatternRecord& p) noexcept
{
    for (const auto& bar : p.steps)
        for (const auto& step : bar)
            if (step.plays())
                return false;
    return true;
}

// Moves the position by the missed units without setting stepAdvanced or subStepAdvanced, so the
// steps passed are not triggered. A negative missedUnits counts as zero.
void catchUpTrack (int track, std::int64_t missedUnits)
{
    auto& t = engineState().tracks[track];
    auto accumulator = t.accumulator + (missedUnits > 0 ? missedUnits : 0);
    while (accumulator >= kUnitsPerStep)
    {
        accumulator -= kUnitsPerStep;
        advancePosition (track, t);
    }
    t.accumulator = accumulator;
    t.accSubStep = (std::uint8_t) (accumulator / kUnitsPerSubStep);
}

void returnTracksToStart()
{
    for (int track = 0; track < kTracks; ++track)
        placeTrackAtStart (track);
}

void rewindChains()
{
    auto& model = deviceModel();
    auto& state = engineState();
    for (int track = 0; track < kTracks; ++track)
    {
        state.tracks[track].chainPosition = 0;
        const auto& header = model.tracks[track].header;
        // Only a chain with at least one entry and a valid first entry resets the current pattern;
        // otherwise just the chain position returns to 0.
        if (wordA::chainLength.read (header.wordA) > 0 && isValidPattern (header.chain[0]))
            model.tracks[track].header.currentPattern = header.chain[0];
    }
}
} // namespace pattern
