#include "pattern/engine/effects/NoteEcho.h"

#include <algorithm>

#include "pattern/model/TimingTables.h"

namespace pattern
{
void NoteEcho::reset() noexcept
{
    for (auto& s : tracks)
        clearTrack (s);
    sequenceCounter = 0;
}

void NoteEcho::forgetNotes() noexcept
{
    for (auto& s : tracks)
        clearTrack (s);
}

std::uint32_t NoteEcho::slotsInUse (int track) const noexcept
{
    return isValidTrack (track) ? tracks[track].inUse : 0;
}

void NoteEcho::clearTrack (TrackState& s) noexcept
{
    s.inUse = 0;
    s.holding.clear();
    s.previousOutput.clear();
}

void NoteEcho::store (TrackState& s, int note, bool isStart, int velocity) noexcept
{
    int chosen = -1;
    for (std::uint32_t bits = s.inUse; bits != 0 && chosen < 0; bits &= bits - 1)
    {
        const int i = __builtin_ctz (bits);
        const auto& slot = s.slots[i];
        if (slot.note == note && slot.isStart == isStart && slot.replayed)
            chosen = i;
    }
    if (chosen < 0 && s.inUse != ~0u)
        chosen = __builtin_ctz (~s.inUse);
    if (chosen < 0)
    {
        chosen = 0;
        for (int i = 1; i < kSlotsPerTrack; ++i)
            if (s.slots[i].sequence < s.slots[chosen].sequence)
                chosen = i;
    }

    s.slots[chosen] = { (std::uint8_t) note, isStart, false, (std::uint8_t) velocity, 0, ++sequenceCounter };
    s.inUse |= 1u << chosen;
}

void NoteEcho::endReleaseOf (TrackState& s, int note) noexcept
{
    int oldest = -1;
    for (std::uint32_t bits = s.inUse; bits != 0; bits &= bits - 1)
    {
        const int i = __builtin_ctz (bits);
        const auto& slot = s.slots[i];
        if (! slot.isStart && slot.note == note && (oldest < 0 || slot.sequence < s.slots[oldest].sequence))
            oldest = i;
    }
    if (oldest >= 0)
        s.inUse &= ~(1u << oldest);
}

void NoteEcho::echoEvents (int track, TrackPlayState& t) noexcept
{
    if (! isValidTrack (track))
        return;
    auto& s = tracks[track];
    const auto& state = engineState();

    // Repeats while the transport does not play would be stamped at the start of the
    // recording; a stop or pause forgets the wanted notes and the echoes with them.
    if (state.transport != kPlaying)
    {
        if (s.inUse != 0 || ! s.holding.isEmpty() || ! s.previousOutput.isEmpty())
            clearTrack (s);
        return;
    }

    const bool clockUnit = (state.subStepAdvanced & trackBit (track)) != 0;
    const auto& p = currentPatternOf (track);
    NoteSet repeatedStarts, repeatedReleases;
    std::uint8_t repeatVelocity[128];

    if (s.inUse != 0 && clockUnit)
    {
        const int interval = clockUnitsForIndex (p.echoRate);
        for (std::uint32_t bits = s.inUse; bits != 0; bits &= bits - 1)
        {
            const int i = __builtin_ctz (bits);
            auto& slot = s.slots[i];
            if ((s.inUse & (1u << i)) == 0)
                continue;   // a release that ended with its start earlier in this loop
            if (++slot.elapsed < interval)
                continue;
            slot.elapsed = 0;
            slot.replayed = true;
            if (! slot.isStart)
            {
                repeatedReleases.add (slot.note);
                continue;
            }
            // A feedback above 100 would grow the velocity past what MIDI can carry.
            const int velocity = std::min (slot.velocity * p.echoFeedback / 100, 127);
            if (velocity == 0)
            {
                s.inUse &= ~(1u << i);
                endReleaseOf (s, slot.note);
                repeatedReleases.add (slot.note);
                continue;
            }
            slot.velocity = (std::uint8_t) velocity;
            repeatedStarts.add (slot.note);
            repeatVelocity[slot.note] = (std::uint8_t) velocity;
        }
    }

    // This tick's events after the voice mode: a restart counts as a release and a start.
    const auto starts = t.outputStarts;
    const auto releases = (s.previousOutput & ~t.output) | (starts & s.previousOutput);
    releases.forEach ([&] (int note) { store (s, note, false, 0); });
    starts.forEach ([&] (int note) { store (s, note, true, t.velocity[note]); });
    s.previousOutput = t.output;

    s.holding = (s.holding & ~repeatedReleases) | repeatedStarts;
    t.output = t.output | s.holding;
    t.outputStarts = t.outputStarts | repeatedStarts;
    // A note that the voice-mode stage starts in the same tick keeps its own velocity.
    (repeatedStarts & ~starts).forEach ([&] (int note) { t.velocity[note] = repeatVelocity[note]; });
}
} // namespace pattern
