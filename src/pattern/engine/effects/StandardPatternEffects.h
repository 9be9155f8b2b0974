#pragma once
// The pattern effects the engine plays with: the arpeggiator, the note echo and the
// expression envelope behind the engine's effect hooks. The engine installs the
// process-wide instance by default; like the engine state it is used only on the
// thread that runs a conversion, one conversion at a time.
#include "pattern/engine/PatternEffects.h"
#include "pattern/engine/effects/Arpeggiator.h"
#include "pattern/engine/effects/ExpressionEnvelope.h"
#include "pattern/engine/effects/NoteEcho.h"

namespace pattern
{
class StandardPatternEffects : public PatternEffects
{
public:
    void resetAll() override;
    void resetTimers() override;
    void forgetNotes() override;
    // Called on every tick; inline so that each hook's common case is one call.
    void arpeggiatorTiming (int track, TrackPlayState& t) override { arp.timing (track, t); }
    void envelopeResetRequests (int track, TrackPlayState& t) override { envelopeEffect.clock (track, t); }
    void arpeggiate (int track, TrackPlayState& t) override { arp.arpeggiate (track, t); }
    void echo (int track, TrackPlayState& t) override { noteEchoEffect.echo (track, t); }
    void expressionEnvelope (int track, TrackPlayState&) override { envelopeEffect.send (track); }

    Arpeggiator& arpeggiator() noexcept { return arp; }
    NoteEcho& noteEcho() noexcept { return noteEchoEffect; }
    ExpressionEnvelope& envelope() noexcept { return envelopeEffect; }

private:
    Arpeggiator arp;
    NoteEcho noteEchoEffect;
    ExpressionEnvelope envelopeEffect;
};

/** The process-wide instance, created on first use. */
StandardPatternEffects& standardPatternEffects();
} // namespace pattern
