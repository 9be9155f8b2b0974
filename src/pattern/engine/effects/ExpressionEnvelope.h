#pragma once
// Draws the pattern's periodic curve on controller 11 (Expression): the cycle restarts
// every envelope period (counted in the track's MIDI-clock units) and at the start of
// each transport run; the curve is evaluated once per unit and a value is sent only
// when it differs from the last one sent in the cycle. Called from the engine's tick
// on the conversion thread: clock() in the track's step phase, send() after output
// stage 6.
#include <cstdint>

#include "pattern/engine/EngineState.h"
#include "pattern/engine/effects/EffectClock.h"

namespace pattern
{
class ExpressionEnvelope
{
public:
    /** Clears every track's cycle and pending reset request. */
    void reset() noexcept;

    /** Asks for the track's envelope to restart (when on) or for CC 11 = 127 (when off),
        as a pattern commit on the device does; handled in the track's next step phase. */
    void requestReset (int track) noexcept;

    /** Counts the track's clock units and handles its reset request. Called for every
        track on every tick, so the common case (neither) is inline. */
    void clock (int track, const TrackPlayState& t)
    {
        if (resetRequests != 0 || effectClockUnitBegins (track))
            clockUnitOrRequest (track, t);
    }

    /** Sends the curve's value when a clock unit began in this tick and it changed. */
    void send (int track)
    {
        if (isValidTrack (track) && tracks[track].evaluateTick == engineState().tickCounter)
            sendValue (track);
    }

private:
    static constexpr int kForgotten = -1;

    struct TrackState
    {
        int unitInCycle = 0;
        std::int64_t cycleStartTick = 0;  // the tick in which the cycle's first unit began
        double cycleStartMs = 0.0;        // how long before that tick's end the unit began
        int lastSent = kForgotten;
        std::int64_t evaluateTick = -1;   // the tick whose clock unit is still to be evaluated
    };

    void clockUnitOrRequest (int track, const TrackPlayState& t);
    void sendValue (int track);

    TrackState tracks[kTracks];
    std::uint8_t resetRequests = 0;
};
} // namespace pattern
