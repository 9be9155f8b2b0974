#pragma once
// Hand-made Standard MIDI Files for the import tests, the command-line tests and the
// fuzzer's seeds: every byte is chosen by the test, so malformed files are as easy
// to make as good ones.
#include <juce_core/juce_core.h>

#include <cstdint>
#include <initializer_list>
#include <vector>

namespace pattern::test
{
using Bytes = std::vector<std::uint8_t>;

/** A variable-length quantity as the file format writes it. */
Bytes quantity (std::uint32_t value);

/** The events of one track chunk, each with its delta time in ticks. */
class TrackBytes
{
public:
    TrackBytes& on (std::uint32_t delta, int note, int velocity = 100, int channel = 0);
    TrackBytes& off (std::uint32_t delta, int note, int channel = 0);
    /** Microseconds per quarter note. */
    TrackBytes& tempo (std::uint32_t delta, std::uint32_t microseconds = 500000);
    TrackBytes& endOfTrack (std::uint32_t delta = 0);
    /** Bytes as they are, for running status and malformed events. */
    TrackBytes& raw (std::initializer_list<int> bytes);

    const Bytes& bytes() const noexcept { return data; }

private:
    Bytes data;
};

class SmfBuilder
{
public:
    explicit SmfBuilder (int ticksPerQuarterNote = 480) : division (ticksPerQuarterNote) {}

    /** Adds an "MTrk" chunk whose length is the events' size. */
    SmfBuilder& track (const TrackBytes& events);
    /** Adds a chunk with whatever length it should claim. */
    SmfBuilder& chunk (const Bytes& events, std::uint32_t claimedLength);
    /** Adds a chunk of another type than "MTrk" (not counted as a track). */
    SmfBuilder& foreignChunk (const char* type, const Bytes& content);
    /** Bytes after the division inside the header, counted in its length. */
    SmfBuilder& headerExtra (const Bytes& extra);
    /** The header's track count; by default the number of chunks added. */
    SmfBuilder& claimTracks (int count);

    Bytes bytes() const;
    /** Writes the file; when QUILLBY_MIDI_SEED_DIR is set, a copy goes there as a fuzzing seed. */
    juce::File write (const juce::File& file) const;

private:
    int division;
    int claimedTracks = -1;
    int chunks = 0;
    Bytes body;
    Bytes extraHeader;
};
} // namespace pattern::test
