/*
 * Builds Standard MIDI File bytes by hand. TrackBytes appends delta-timed events. SmfBuilder wraps
 * them in chunks with a claimed length, and bytes() puts the MThd header in front. The header's
 * length, format 1, track count and division are computed only when bytes() runs, so claimTracks
 * or headerExtra called after the chunks still take effect.
 */
#include "SmfBuilder.h"

#include <cstdlib>

namespace pattern::test
{
namespace
{
    void append (Bytes& to, const Bytes& from) { to.insert (to.end(), from.begin(), from.end()); }

    // Writes the lowest 'size' bytes, most significant first: 500000 with size 3 gives 07 A1 20.
    void appendBigEndian (Bytes& to, std::uint32_t value, int size)
    {
        for (int i = size - 1; i >= 0; --i)
            to.push_back ((std::uint8_t) (value >> (8 * i)));
    }
} // namespace

Bytes quantity (std::uint32_t value)
{
    // Seven bits per byte, built from the last byte backwards; every byte except the final one
    // gets the high bit. 480 gives 83 60, and 0 gives the single byte 00.
    Bytes out { (std::uint8_t) (value & 0x7F) };
    while ((value >>= 7) != 0)
        out.insert (out.begin(), (std::uint8_t) (0x80 | (value & 0x7F)));
    return out;
}

TrackBytes& TrackBytes::on (std::uint32_t delta, int note, int velocity, int channel)
{
    append (data, quantity (delta));
    // The channel is ORed into the status byte's low nibble, so channel 2 gives status 0x92.
    append (data, { (std::uint8_t) (0x90 | channel), (std::uint8_t) note, (std::uint8_t) velocity });
    return *this;
}

TrackBytes& TrackBytes::off (std::uint32_t delta, int note, int channel)
{
    append (data, quantity (delta));
    // The note-off velocity is always 64.
    append (data, { (std::uint8_t) (0x80 | channel), (std::uint8_t) note, 64 });
    return *this;
}

TrackBytes& TrackBytes::tempo (std::uint32_t delta, std::uint32_t microseconds)
{
    append (data, quantity (delta));
    append (data, { 0xFF, 0x51, 0x03 });
    appendBigEndian (data, microseconds, 3);
    return *this;
}

TrackBytes& TrackBytes::endOfTrack (std::uint32_t delta)
{
    append (data, quantity (delta));
    append (data, { 0xFF, 0x2F, 0x00 });
    return *this;
}

TrackBytes& TrackBytes::raw (std::initializer_list<int> bytes)
{
    for (auto b : bytes)
        data.push_back ((std::uint8_t) b);
    return *this;
}

SmfBuilder& SmfBuilder::track (const TrackBytes& events)
{
    // The claimed length is the real size; chunk is the way to claim a wrong one.
    return chunk (events.bytes(), (std::uint32_t) events.bytes().size());
}

SmfBuilder& SmfBuilder::chunk (const Bytes& events, std::uint32_t claimedLength)
{
    append (body, { 'M', 'T', 'r', 'k' });
    appendBigEndian (body, claimedLength, 4);
    append (body, events);
    ++chunks;
    return *this;
}

SmfBuilder& SmfBuilder::foreignChunk (const char* type, const Bytes& content)
{
    // Only the first four characters of 'type' are read.
    append (body, { (std::uint8_t) type[0], (std::uint8_t) type[1], (std::uint8_t) type[2], (std::uint8_t) type[3] });
    // Foreign chunks leave 'chunks' unchanged, so the default track count in the header ignores
    // them.
    appendBigEndian (body, (std::uint32_t) content.size(), 4);
    append (body, content);
    return *this;
}

SmfBuilder& SmfBuilder::headerExtra (const Bytes& extra)
{
    extraHeader = extra;
    return *this;
}

SmfBuilder& SmfBuilder::claimTracks (int count)
{
    claimedTracks = count;
    return *this;
}

Bytes SmfBuilder::bytes() const
{
    Bytes out { 'M', 'T', 'h', 'd' };
    // The length counts the 6 standard header bytes plus the extra ones, so 2 extra bytes give 8.
    appendBigEndian (out, (std::uint32_t) (6 + extraHeader.size()), 4);
    append (out, { 0, 1 });
    // A negative claimedTracks, the default -1, means the number of MTrk chunks added.
    appendBigEndian (out, (std::uint32_t) (claimedTracks >= 0 ? claimedTracks : chunks), 2);
    appendBigEndian (out, (std::uint32_t) division, 2);
    append (out, extraHeader);
    append (out, body);
    return out;
}

juce::File SmfBuilder::write (const juce::File& file) const
{
    const auto data = bytes();
    file.replaceWithData (data.data(), data.size());
    // The seed copy keeps the file's name, so a later file with the same name replaces it in the
    // seed folder.
    if (const char* seeds = std::getenv ("QUILLBY_MIDI_SEED_DIR"))
        juce::File (seeds).getChildFile (file.getFileName()).replaceWithData (data.data(), data.size());
    return file;
}
} // namespace pattern::test
