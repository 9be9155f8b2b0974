/*
 * clockUnitOrRequest runs in the step phase. It serves a pending reset, counts the track's clock
 * units around the period, records where a cycle began at its first unit, and marks the tick.
 * sendValue, run later in the same tick, then evaluates the curve once, converting the pattern's
 * settings to milliseconds, and sends controller 11 only when the value changed.
 */
#include "pattern/engine/effects/ExpressionEnvelope.h"

#include "pattern/engine/MasterClock.h"
#include "pattern/engine/MidiEmitter.h"
#include "pattern/engine/effects/EffectClock.h"
#include "pattern/engine/effects/ExpressionCurve.h"
#include "pattern/model/TimingTables.h"

namespace pattern
{
namespace
{
    constexpr int kExpressionController = 11;
}

void ExpressionEnvelope::reset() noexcept
{
    for (auto& s : tracks)
        s = {};
    resetRequests = 0;
}

void ExpressionEnvelope::requestReset (int track) noexcept
{
    if (isValidTrack (track))
        resetRequests = (std::uint8_t) (resetRequests | trackBit (track));
}

void ExpressionEnvelope::clockUnitOrRequest (int track, const TrackPlayState& t)
{
    if (! isValidTrack (track))
        return;
    auto& s = tracks[track];
    const auto& state = engineState();

    if ((resetRequests & trackBit (track)) != 0)
    {
        resetRequests = (std::uint8_t) (resetRequests & ~trackBit (track));
        // The request is served even while stopped, so an envelope turned off still leaves
        // controller 11 at 127.
        if (expressionEnvelopeActive (track))
            s.unitInCycle = 0;
        else
            emitControlChange (track, kExpressionController, 127);
    }

    if (state.transport == kStopped)
        return;

    if (! effectClockUnitBegins (track))
        return;

    if (s.unitInCycle == 0)
    {
        // The cycle began where the clock unit did, inside this tick: the time since
        // then is what the clock moved past the unit's start.
        const auto unitsPerMs = unitsPerMillisecond();
        s.cycleStartTick = state.tickCounter;
        s.cycleStartMs = unitsPerMs > 0 ? (double) effectClockOf (t).unitsIntoSubStep / (double) unitsPerMs : 0.0;
        // Forgetting the last value makes sure the first value of each cycle is always sent.
        s.lastSent = kForgotten;
    }
    s.evaluateTick = state.tickCounter;
    // The period is read at every unit, so a change takes effect within the running cycle; a unit
    // count at or past it restarts the cycle.
    if (++s.unitInCycle >= clockUnitsForIndex (currentPatternOf (track).envelopePeriod))
        s.unitInCycle = 0;
}

void ExpressionEnvelope::sendValue (int track)
{
    auto& s = tracks[track];
    const auto& state = engineState();
    s.evaluateTick = -1;
    // Values sent while stopped would be stamped at the start of the recording.
    if (state.transport == kStopped)
        return;

    const double bpm = (double) unitsPerMillisecond() / 10.0;
    if (bpm <= 0.0)
        return;
    const auto& p = currentPatternOf (track);
    ExpressionCurveShape shape;
    shape.curve = p.envelopeCurve;
    shape.depthPercent = p.envelopeDepth;
    shape.timeMs = envelopeTimeMs (p.envelopeTime);
    // The tempo is taken as unitsPerMillisecond / 10. At 120 one sub-step is 20.8 ms and a 24-unit
    // period is 500 ms.
    shape.periodMs = clockUnitsForIndex (p.envelopePeriod) * 2500.0 / bpm;
    shape.subStepMs = 2500.0 / bpm;

    // One tick is one millisecond of the engine's time.
    const double x = s.cycleStartMs + (double) (state.tickCounter - s.cycleStartTick);
    const int value = expressionValue (shape, x);
    if (value != s.lastSent)
    {
        emitControlChange (track, kExpressionController, value);
        s.lastSent = value;
    }
}
} // namespace pattern
