#pragma once
// Conversions with the engine's pattern effects installed, and the shapes the effect
// tests look at: note-ons, notes with their lengths, controller 11.
#include <vector>

#include "ConversionFixture.h"
#include "pattern/engine/PatternEffects.h"
#include "pattern/engine/effects/StandardPatternEffects.h"

namespace pattern::test
{
struct PlayedNote
{
    int start, end, note, velocity;   // file ticks, 120 per step

    bool operator== (const PlayedNote& o) const
    {
        return start == o.start && end == o.end && note == o.note && velocity == o.velocity;
    }
    bool operator< (const PlayedNote& o) const
    {
        return start != o.start ? start < o.start : note < o.note;
    }
};

std::ostream& operator<< (std::ostream& out, const PlayedNote& n);

class EffectsFixture : public ConversionFixture
{
protected:
    void SetUp() override;
    void TearDown() override;

    /** A chord held for the whole first bar (gate 63 = 16 steps) on step 0. */
    static PatternRecord heldChord (std::initializer_list<int> notes, int velocity = 100);

    /** The recorded notes paired with their note-offs, by start then note. */
    static std::vector<PlayedNote> playedNotes();
    /** (tick, value) of every recorded controller 11. */
    static std::vector<std::pair<int, int>> expressionValues();

private:
    PatternEffects* previous = nullptr;
};
} // namespace pattern::test
