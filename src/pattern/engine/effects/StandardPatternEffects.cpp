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

StandardPatternEffects& standardPatternEffects()
{
    static StandardPatternEffects effects;
    return effects;
}
} // namespace pattern
