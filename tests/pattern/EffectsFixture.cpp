/*
 * Installs the standard pattern effects around each test, puts back whatever was installed before,
 * and reshapes the recorded events for effect tests. Note-ons are joined to their note-offs, and
 * controller 11 becomes (tick, value) pairs.
 */
#include "EffectsFixture.h"

#include <algorithm>
#include <map>
#include <ostream>

namespace pattern::test
{
std::ostream& operator<< (std::ostream& out, const PlayedNote& n)
{
    return out << "{" << n.start << ".." << n.end << " " << n.note << " v" << n.velocity << "}";
}

void EffectsFixture::SetUp()
{
    ConversionFixture::SetUp();
    // Saved before the standard effects replace it, so TearDown can restore it; the base set-up
    // runs first.
    previous = getPatternEffects();
    setPatternEffects (&standardPatternEffects());
}

void EffectsFixture::TearDown()
{
    setPatternEffects (previous);
}

PatternRecord EffectsFixture::heldChord (std::initializer_list<int> notes, int velocity)
{
    auto p = makeDefaultPattern();
    for (int note : notes)
        addNote (p, { 0, 0, note, 63, velocity });
    return p;
}

std::vector<PlayedNote> EffectsFixture::playedNotes()
{
    std::vector<PlayedNote> notes;
    std::map<int, std::size_t> open;   // note -> index of its unfinished entry
    for (const auto& e : recordedNotes())
    {
        if (e.kind == RecordedEvent::noteOn)
        {
            // A second note-on for a still-open number fails the test but is still taken: the
            // index is overwritten and the earlier entry keeps end -1.
            EXPECT_EQ (open.count (e.number), 0u) << "note-on without a note-off before it: " << e;
            open[e.number] = notes.size();
            notes.push_back ({ e.tick, -1, e.number, e.value });
        }
        else if (auto it = open.find (e.number); it != open.end())
        {
            // A note-off with no open note-on matches neither branch and is dropped.
            notes[it->second].end = e.tick;
            open.erase (it);
        }
    }
    std::sort (notes.begin(), notes.end());
    return notes;
}

std::vector<std::pair<int, int>> EffectsFixture::expressionValues()
{
    std::vector<std::pair<int, int>> values;
    for (const auto& e : recorded())
        if (e.kind == RecordedEvent::controller && e.number == 11)
            values.emplace_back (e.tick, e.value);
    return values;
}
} // namespace pattern::test
