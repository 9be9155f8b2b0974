#include "pattern/engine/effects/StandardPatternEffects.h"

namespace pattern
{
void StandardPatternEffects::resetAll()
{
    arp.reset();
    noteEchoEffect.reset();
    envelopeEffect.reset();
}

// A run from the stopped state starts every effect afresh, as a conversion does.
void StandardPatternEffects::resetTimers() { resetAll(); }

void StandardPatternEffects::forgetNotes()
{
    arp.forgetNotes();
    noteEchoEffect.forgetNotes();
}

void StandardPatternEffects::arpeggiatorTiming (int track, TrackPlayState& t) { arp.timing (track, t); }
void StandardPatternEffects::envelopeResetRequests (int track, TrackPlayState& t) { envelopeEffect.clock (track, t); }
void StandardPatternEffects::arpeggiate (int track, TrackPlayState& t) { arp.arpeggiate (track, t); }
void StandardPatternEffects::echo (int track, TrackPlayState& t) { noteEchoEffect.echo (track, t); }
void StandardPatternEffects::expressionEnvelope (int track, TrackPlayState&) { envelopeEffect.send (track); }

StandardPatternEffects& standardPatternEffects()
{
    static StandardPatternEffects effects;
    return effects;
}
} // namespace pattern
