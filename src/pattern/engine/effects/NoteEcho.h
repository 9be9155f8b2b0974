#pragma once
// Repeats every note start and release that leaves a track's voice-mode stage, one
// echo interval (the pattern's echo rate in MIDI-clock units) after the previous
// repeat, each start quieter by the pattern's feedback until its velocity reaches 0.
// Called from the engine's tick on the conversion thread, as output stage 4.
//
// A note that is held and echoed at once sounds while either wants it: an echo start
// restarts it, and it ends when neither the held note nor an echo holds it any more.
#include <cstdint>

#include "pattern/engine/EngineState.h"

namespace pattern
{
class NoteEcho
{
public:
    static constexpr int kSlotsPerTrack = 32;

    /** Clears every track's slots and the sequence counter. */
    void reset() noexcept;

    /** Drops every pending repeat and every note the echo holds. */
    void forgetNotes() noexcept;

    /** Replays the slots whose interval is complete, stores this tick's starts and
        releases, and adds the notes the echo holds to the output set. */
    void echo (int track, TrackPlayState& t) noexcept
    {
        if (isValidTrack (track))
        {
            const auto& state = engineState();
            auto& s = tracks[track];
            // Most ticks have no clock, no start and no release: what the echo holds sounds on.
            if (state.transport == kPlaying && (state.subStepAdvanced & trackBit (track)) == 0
                && t.outputStarts.isEmpty() && t.output == s.previousOutput)
            {
                t.output = t.output | s.holding;
                return;
            }
        }
        echoEvents (track, t);
    }

    /** The slots in use on a track, one bit per slot. */
    std::uint32_t slotsInUse (int track) const noexcept;

private:
    struct Slot
    {
        std::uint8_t note = 0;
        bool isStart = false;
        bool replayed = false;         // its interval has come round at least once
        std::uint8_t velocity = 0;
        int elapsed = 0;               // clock units since the event or its last repeat
        std::uint64_t sequence = 0;
    };

    struct TrackState
    {
        Slot slots[kSlotsPerTrack];
        std::uint32_t inUse = 0;
        NoteSet holding;               // notes an echo start sounds and no echo release ended
        NoteSet previousOutput;        // the voice-mode stage's set of the previous tick
    };

    void echoEvents (int track, TrackPlayState& t) noexcept;
    void clearTrack (TrackState& s) noexcept;
    void store (TrackState& s, int note, bool isStart, int velocity) noexcept;
    void endReleaseOf (TrackState& s, int note) noexcept;

    TrackState tracks[kTracks];
    std::uint64_t sequenceCounter = 0;
};
} // namespace pattern
