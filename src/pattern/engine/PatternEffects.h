#pragma once
// The places of the pattern effects (arpeggiator, note echo, expression envelope)
// in the engine's tick. The engine calls the installed PatternEffects from the
// conversion thread, in tick order:
//   - resetAll()                once when a conversion starts (states cleared);
//   - resetTimers()             when the transport starts from stopped;
//   - forgetNotes()             whenever the engine forgets every wanted note (stop,
//                               pause, the cut at the end of a conversion);
//   - arpeggiatorTiming(t)      in the track's step phase, after its step advance,
//                               for tracks whose arpeggiator is active;
//   - envelopeResetRequests(t)  in the track's step phase, every track;
//   - arpeggiate(t, s)          output stage 2, tracks whose arpeggiator is active;
//   - echo(t, s)                output stage 4 (after the voice mode), tracks whose
//                               echo is active;
//   - expressionEnvelope(t)     after output stage 6, tracks whose envelope is active.
// The effects read and write the track's TrackPlayState: `output` (the set that may
// sound) and `outputStarts` (the start requests) in the output stages, and the
// clocks, `subStepAdvanced`, `effectClock` and the velocities of EngineState.
#include "pattern/engine/EngineState.h"

namespace pattern
{
class PatternEffects
{
public:
    virtual ~PatternEffects() = default;

    virtual void resetAll() {}
    virtual void resetTimers() {}
    virtual void forgetNotes() {}
    virtual void arpeggiatorTiming (int /*track*/, TrackPlayState&) {}
    virtual void envelopeResetRequests (int /*track*/, TrackPlayState&) {}
    virtual void arpeggiate (int /*track*/, TrackPlayState&) {}
    virtual void echo (int /*track*/, TrackPlayState&) {}
    virtual void expressionEnvelope (int /*track*/, TrackPlayState&) {}
};

/** Installs the effects the engine calls (nullptr: none); not owned. The engine
    starts with the StandardPatternEffects installed. */
void setPatternEffects (PatternEffects* effects) noexcept;

extern PatternEffects* installedPatternEffects;
inline PatternEffects* getPatternEffects() noexcept { return installedPatternEffects; }
} // namespace pattern
