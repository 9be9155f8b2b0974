/*
 * Picks, for each track, the next held note and octave whenever the pattern's rate makes a note
 * due, and writes that one note into the track's output. checkDue sets the due flag at a fitting
 * sub-step. arpeggiateNext then chooses the note through chooseHeldNote and the NoteSet helpers,
 * sets the countdown and gate, and clears the flag. All tracks share one xorshift sequence, which
 * reset restarts.
 */
#include "pattern/engine/effects/Arpeggiator.h"

#include <cmath>

#include "pattern/model/TimingTables.h"

namespace pattern
{
namespace
{
    constexpr std::uint32_t kRandomSeed = 0x2545F491u;

    /** The notes of the set above n. */
    NoteSet notesAbove (const NoteSet& set, int n) noexcept
    {
        NoteSet above;
        // The mask is built word by word: words above n are full, and the word holding n keeps
        // only the bits past n. For n = 40, word 1 gets ~0u << 9, which leaves notes 41..63.
        for (int w = 0; w < 4; ++w)
        {
            const int first = w * 32;
            if (n < first)
                above.words[w] = ~0u;
            else if (n < first + 31)
                above.words[w] = ~0u << (n - first + 1);
        }
        return set & above;
    }

    /** The notes of the set below n. */
    NoteSet notesBelow (const NoteSet& set, int n) noexcept
    {
        NoteSet below;
        for (int w = 0; w < 4; ++w)
        {
            const int first = w * 32;
            // For n = 40, word 0 is full and word 1 gets (1u << 8) - 1, which keeps notes 32..39.
            if (n > first + 31)
                below.words[w] = ~0u;
            else if (n > first)
                below.words[w] = (1u << (n - first)) - 1;
        }
        return set & below;
    }

    int nthNote (const NoteSet& set, int index) noexcept
    {
        int found = -1;
        int i = 0;
        set.forEach ([&] (int note)
        {
            if (i++ == index)
                found = note;
        });
        return found;
    }
} // namespace

void Arpeggiator::reset() noexcept
{
    // Unlike forgetNotes this also clears countdowns and gates, and reseeding makes the random
    // choices repeat after every reset.
    for (auto& s : tracks)
        s = {};
    randomState = kRandomSeed;
}

void Arpeggiator::forgetNotes() noexcept
{
    for (auto& s : tracks)
        resetTrack (s);
}

void Arpeggiator::resetTrack (TrackState& s) noexcept
{
    s.lastNote = kNone;
    s.octave = 0;
    s.goingDown = false;
    s.playing = kNone;
    s.due = false;
}

bool Arpeggiator::fitsRate (int rate, int step, int subStep) noexcept
{
    // Sub-steps run 0..5 per step. Case 4 allows step/sub-step 0/0, 1/2 and 2/4 of each four
    // steps, one note every eight sub-steps; case 6 allows one every four and case 7 one every
    // three.
    switch (rate)
    {
        case 0: return subStep == 0 && step % 8 == 0;
        case 1: return subStep == 0 && step % 4 == 0;
        case 3: return subStep == 0 && step % 2 == 0;
        case 4: return (step % 4 == 0 && subStep == 0) || (step % 4 == 1 && subStep == 2) || (step % 4 == 2 && subStep == 4);
        case 6: return step % 2 == 0 ? (subStep == 0 || subStep == 4) : subStep == 2;
        case 7: return subStep == 0 || subStep == 3;
        default: return subStep == 0;   // 2, 5 and unknown rates (played as 5)
    }
}

std::int64_t Arpeggiator::intervalUnits (int rate) noexcept
{
    // Every interval is a whole number of units (thirds and halves of a step included).
    return std::llround (arpeggiatorIntervalSteps (rate) * (double) kUnitsPerStep);
}

void Arpeggiator::checkDue (int track, const TrackPlayState& t) noexcept
{
    auto& s = tracks[track];
    const auto clock = effectClockOf (t);
    s.due = fitsRate ((int) currentPatternOf (track).arpRate, clock.step, clock.subStep);
    s.unitsIntoSubStep = clock.unitsIntoSubStep;
}

int Arpeggiator::randomByte() noexcept
{
    // xorshift32: a fixed sequence from every reset, so that a conversion is repeatable.
    randomState ^= randomState << 13;
    randomState ^= randomState >> 17;
    randomState ^= randomState << 5;
    return (int) (randomState >> 24);
}

int Arpeggiator::chooseHeldNote (TrackState& s, const NoteSet& held, int type, int octaves) noexcept
{
    const int lowest = held.lowest();
    const int highest = held.highest();
    const auto nextOctave = [&] { s.octave = (s.octave + 1) % octaves; };

    // The note byte is drawn before the octave byte. held is never empty here, because
    // arpeggiateNext returns on an empty set.
    if (type == kRandom)
    {
        const int note = nthNote (held, randomByte() % held.count());
        s.octave = randomByte() % octaves;
        return note;
    }
    if (type == kUpDown && held.count() <= 2)
        type = kUp;

    if (s.lastNote == kNone)
    {
        s.goingDown = false;
        return type == kDown ? highest : lowest;
    }

    if (type == kDown)
    {
        const int below = notesBelow (held, s.lastNote).highest();
        if (below >= 0)
            return below;
        nextOctave();
        return highest;
    }
    // Up+Down turns without repeating its end notes and steps the octave when it reaches the
    // lowest note on the way down: held {60, 64, 67} gives 60, 64, 67, 64, 60 (next octave), 64,
    // and so on.
    if (type == kUpDown)
    {
        int note;
        if (! s.goingDown)
        {
            note = notesAbove (held, s.lastNote).lowest();
            if (note < 0)
            {
                s.goingDown = true;
                note = notesBelow (held, highest).highest();
            }
        }
        else
        {
            note = notesBelow (held, s.lastNote).highest();
            if (note < 0)
            {
                s.goingDown = false;
                note = notesAbove (held, lowest).lowest();
            }
        }
        if (s.goingDown && note == lowest)
            nextOctave();
        return note;
    }

    // Up, and any unknown type
    const int above = notesAbove (held, s.lastNote).lowest();
    if (above >= 0)
        return above;
    nextOctave();
    return lowest;
}

void Arpeggiator::arpeggiateNext (int track, TrackPlayState& t) noexcept
{
    if (! isValidTrack (track))
        return;
    auto& s = tracks[track];
    const auto& held = t.wanted;
    if (held.isEmpty())
    {
        resetTrack (s);
        showPlaying (s, t, false);
        return;
    }

    bool started = false;
    // A note emitted while the transport does not play would be stamped at the start
    // of the recording; nothing is held then in any case.
    if (s.due && engineState().transport == kPlaying)
    {
        const auto& p = currentPatternOf (track);
        // An octave count of 0 plays as 1, which keeps the modulo in chooseHeldNote off zero.
        const int octaves = p.arpOctaves == 0 ? 1 : p.arpOctaves;
        const int type = p.arpType < 4 ? (int) p.arpType : (int) kUp;
        const int note = chooseHeldNote (s, held, type, octaves);

        int played = note + 12 * s.octave;
        // A note above 127 is lowered by whole octaves: 130 becomes 118 and 140 becomes 116.
        if (played > 127)
            played -= 12 * ((played - 127 + 11) / 12);

        // The time left to the next note: the interval counted from the sub-step's
        // start, so that the notes stay on their sub-steps whatever the tick length.
        const auto left = intervalUnits ((int) p.arpRate) - s.unitsIntoSubStep;
        s.countdown = left;
        s.gate = left * p.arpGate / 100;
        s.lastNote = note;
        s.playing = played;
        t.velocity[played] = t.heldVelocity[note];
        started = true;
    }
    s.due = false;
    showPlaying (s, t, started);
}
} // namespace pattern
