#pragma once
// Turns the notes a track holds into a sequence of single notes, one per interval of
// the pattern's arpeggiator rate, in the order of its type (Up, Down, Up+Down,
// Random) over its octave range. All calls come from the engine's tick on the
// conversion thread: timing() in the track's step phase, arpeggiate() as output stage 2.
#include <cstdint>

#include "pattern/engine/EngineState.h"
#include "pattern/engine/effects/EffectClock.h"

namespace pattern
{
class Arpeggiator
{
public:
    enum Type : int
    {
        kUp = 0,
        kDown = 1,
        kUpDown = 2,
        kRandom = 3
    };

    /** Clears every track's state and restarts the random sequence. */
    void reset() noexcept;

    /** Forgets the notes being played (the held notes were forgotten). */
    void forgetNotes() noexcept;

    /** Runs the countdowns on and decides whether a new note is due in this tick. */
    void timing (int track, const TrackPlayState& t) noexcept
    {
        if (! isValidTrack (track))
            return;
        auto& s = tracks[track];
        const auto& state = engineState();
        const auto increment = state.transport == kPlaying ? t.accIncrement : state.free.incrementUnits;

        // Once run out the countdown waits at or below zero for the next fitting sub-step.
        if (s.countdown > 0)
            s.countdown -= increment;
        if (s.playing != kNone)
        {
            s.gate -= increment;
            if (s.gate <= 0)
                s.playing = kNone;
        }
        s.due = false;
        if (s.countdown <= 0 && effectClockUnitBegins (track))
            checkDue (track, t);
    }

    /** Replaces the track's output set by the arpeggio note (if one sounds) and the
        start requests by that note when it starts in this tick. */
    void arpeggiate (int track, TrackPlayState& t) noexcept
    {
        // Between arpeggio notes (most ticks) the set is just the note that sounds.
        if (isValidTrack (track) && ! tracks[track].due && ! t.wanted.isEmpty())
            showPlaying (tracks[track], t, false);
        else
            arpeggiateNext (track, t);
    }

    /** True when rate index `rate` lets a note start at this sub-step of this step. */
    static bool fitsRate (int rate, int step, int subStep) noexcept;

    /** The interval of a rate index in clock units (rate 5, one step, for unknown indices). */
    static std::int64_t intervalUnits (int rate) noexcept;

private:
    static constexpr int kNone = -1;

    struct TrackState
    {
        int lastNote = kNone;          // the held note chosen last
        int octave = 0;
        bool goingDown = false;        // Up+Down
        int playing = kNone;           // the note sounding now
        std::int64_t countdown = 0;    // clock units to the next note
        std::int64_t gate = 0;         // clock units the playing note has left
        bool due = false;
        std::int64_t unitsIntoSubStep = 0;
    };

    static void showPlaying (const TrackState& s, TrackPlayState& t, bool started) noexcept
    {
        t.output.clear();
        t.outputStarts.clear();
        if (s.playing != kNone)
        {
            t.output.add (s.playing);
            if (started)
                t.outputStarts.add (s.playing);
        }
    }

    void checkDue (int track, const TrackPlayState& t) noexcept;
    void arpeggiateNext (int track, TrackPlayState& t) noexcept;
    void resetTrack (TrackState& s) noexcept;
    int chooseHeldNote (TrackState& s, const NoteSet& held, int type, int octaves) noexcept;
    int randomByte() noexcept;

    TrackState tracks[kTracks];
    std::uint32_t randomState = 1;
};
} // namespace pattern
