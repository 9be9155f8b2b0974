#include "pattern/engine/IdleTracks.h"

#include <cstddef>
#include <cstring>

#include "pattern/engine/EngineState.h"
#include "pattern/engine/PatternEffects.h"
#include "pattern/engine/TrackTiming.h"
#include "pattern/model/DeviceModel.h"

namespace pattern
{
namespace
{
    /** Tracks with any change flag: a message to send, a pattern, direction or swing to take in. */
    std::uint8_t markedTracks() noexcept
    {
        // The sixteen per-track masks lead the struct; fold them together eight at a time.
        static_assert (offsetof (ChangeMasks, scale) == 15);
        std::uint64_t words[2];
        std::memcpy (words, &deviceModel().changes, sizeof (words));
        auto folded = words[0] | words[1];
        folded |= folded >> 32;
        folded |= folded >> 16;
        folded |= folded >> 8;
        return (std::uint8_t) folded;
    }

    bool engineAllowsSleep() noexcept
    {
        const auto& state = engineState();
        return state.transport == kPlaying && ! state.startPending && state.liveNotes.isEmpty();
    }

    /** Tracks whose override flags turn an effect on; their patterns' own effect
        fields come with a change flag, which wakes them anyway. */
    std::uint8_t overriddenTracks() noexcept
    {
        const auto& state = engineState();
        return getPatternEffects() != nullptr ? (std::uint8_t) (state.arpOverride | state.echoOverride | state.envelopeOverride) : 0;
    }

    void wake (int track)
    {
        auto& state = engineState();
        auto& t = state.tracks[track];
        catchUpTrack (track, state.playedUnits - t.sleptAtUnits);
        // The track's clock resumes from the master's position of the last tick.
        t.clock = state.master;
        t.swung = state.master;
        t.swungUnitsTaken = state.master.unitsInBar();
        state.sleeping = (std::uint8_t) (state.sleeping & ~trackBit (track));
    }

    bool canSleep (int track) noexcept
    {
        const auto& state = engineState();
        const auto& t = state.tracks[track];
        const auto& header = deviceModel().tracks[track].header;
        return t.patternIsSilent && t.silenceCheckedPattern == currentPatternIndex (track)
            && t.wantedCount == 0 && t.sounding.isEmpty() && t.startRequests.isEmpty() && t.swing == 0
            && t.speed == 1.0f && wordA::chainLength.read (header.wordA) == 0
            && (state.starting & trackBit (track)) == 0
            // an active effect has work on every tick: arpeggio timing, echo tails, the envelope
            && (getPatternEffects() == nullptr || ! anyPatternEffectActive (track));
    }
} // namespace

void wakeTracksWithWork()
{
    auto& state = engineState();
    if (state.sleeping == 0)
        return;

    const auto toWake = engineAllowsSleep() ? (std::uint8_t) (state.sleeping & (markedTracks() | overriddenTracks()))
                                            : state.sleeping;
    for (int track = 0; track < kTracks; ++track)
        if ((toWake & trackBit (track)) != 0)
            wake (track);
}

void sleepIdleTracks()
{
    auto& state = engineState();
    std::uint8_t silent = 0;
    for (int track = 0; track < kTracks; ++track)
        if (state.tracks[track].patternIsSilent)
            silent = (std::uint8_t) (silent | trackBit (track));

    const auto candidates = (std::uint8_t) (silent & ~(state.sleeping | markedTracks()));
    if (candidates == 0 || ! engineAllowsSleep())
        return;
    for (int track = 0; track < kTracks; ++track)
    {
        const auto bit = trackBit (track);
        if ((candidates & bit) == 0 || ! canSleep (track))
            continue;
        state.tracks[track].sleptAtUnits = state.playedUnits;
        state.sleeping = (std::uint8_t) (state.sleeping | bit);
    }
}

void wakeAllTracks()
{
    auto& state = engineState();
    for (int track = 0; track < kTracks; ++track)
        if ((state.sleeping & trackBit (track)) != 0)
            wake (track);
}
} // namespace pattern
