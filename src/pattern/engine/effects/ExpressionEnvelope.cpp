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

void ExpressionEnvelope::clock (int track, const TrackPlayState& t)
{
    if (! isValidTrack (track))
        return;
    auto& s = tracks[track];
    const auto& state = engineState();
    s.evaluateNow = false;

    if ((resetRequests & trackBit (track)) != 0)
    {
        resetRequests = (std::uint8_t) (resetRequests & ~trackBit (track));
        if (expressionEnvelopeActive (track))
            s.unitInCycle = 0;
        else
            emitControlChange (track, kExpressionController, 127);
    }

    if (state.transport == kStopped)
        return;

    s.msInCycle += (double) state.elapsedMs;
    const auto clockTick = effectClockOf (track, t);
    if (! clockTick.unit)
        return;

    if (s.unitInCycle == 0)
    {
        // The cycle began where the clock unit did, inside this tick: the time since
        // then is what the clock moved past the unit's start.
        const auto unitsPerMs = unitsPerMillisecond();
        s.msInCycle = unitsPerMs > 0 ? (double) clockTick.unitsIntoSubStep / (double) unitsPerMs : 0.0;
        s.lastSent = kForgotten;
    }
    s.evaluateNow = true;
    if (++s.unitInCycle >= clockUnitsForIndex (currentPatternOf (track).envelopePeriod))
        s.unitInCycle = 0;
}

void ExpressionEnvelope::send (int track)
{
    if (! isValidTrack (track))
        return;
    auto& s = tracks[track];
    // Values sent while stopped would be stamped at the start of the recording.
    if (! s.evaluateNow || engineState().transport == kStopped)
        return;
    s.evaluateNow = false;

    const double bpm = (double) unitsPerMillisecond() / 10.0;
    if (bpm <= 0.0)
        return;
    const auto& p = currentPatternOf (track);
    ExpressionCurveShape shape;
    shape.curve = p.envelopeCurve;
    shape.depthPercent = p.envelopeDepth;
    shape.timeMs = envelopeTimeMs (p.envelopeTime);
    shape.periodMs = clockUnitsForIndex (p.envelopePeriod) * 2500.0 / bpm;
    shape.subStepMs = 2500.0 / bpm;

    const int value = expressionValue (shape, s.msInCycle);
    if (value != s.lastSent)
    {
        emitControlChange (track, kExpressionController, value);
        s.lastSent = value;
    }
}
} // namespace pattern
