#pragma once
// One track of the device's sequencer memory: the track header (sound, mixer,
// chain, drum pad levels, packed mixer words) and its 16 patterns. Plain data;
// used on the conversion thread.
#include <cstdint>

#include "pattern/model/PatternRecord.h"
#include "pattern/model/SoundPresetTable.h"

namespace pattern
{
constexpr int kTracks = 8;
constexpr int kPatternsPerTrack = 16;
constexpr int kChainEntries = 16;
constexpr std::uint8_t kEmptyChainEntry = 255;

struct TrackHeader
{
    std::uint8_t soundIndex = 0;
    std::uint8_t soundCategory = 0;
    std::uint8_t cutoff = 64;      // CC 74
    std::uint8_t resonance = 64;   // CC 71
    std::uint8_t attack = 64;      // CC 73
    std::uint8_t release = 64;     // CC 72
    std::uint8_t portamento = 0;   // CC 5, with CC 65 on/off
    std::uint8_t voiceMode = 1;    // 1 poly, anything else mono
    std::uint8_t chain[kChainEntries] {};
    std::uint8_t padLevels[kDrumPads] {};
    std::uint8_t currentPattern = 0;
    std::uint8_t baseNote = 60;
    std::uint32_t wordA = 0;       // chain length, volume, pan, mute, solo, reverb send
    std::uint32_t wordB = 0;       // chorus send, MIDI channel
};

struct TrackBlock
{
    TrackHeader header;
    PatternRecord patterns[kPatternsPerTrack];
};

/** A bit field inside one of the header's packed words. */
struct PackedField
{
    int shift;
    int bits;

    constexpr std::uint32_t mask() const noexcept { return ((1u << bits) - 1u) << shift; }
    constexpr int read (std::uint32_t word) const noexcept { return (int) ((word & mask()) >> shift); }
    constexpr std::uint32_t write (std::uint32_t word, int value) const noexcept
    {
        return (word & ~mask()) | (((std::uint32_t) value << shift) & mask());
    }
};

namespace wordA
{
    constexpr PackedField chainLength { 0, 5 };
    constexpr PackedField volume { 5, 7 };
    constexpr PackedField pan { 12, 7 };
    constexpr PackedField mute { 19, 1 };
    constexpr PackedField solo { 20, 1 };
    constexpr PackedField reverbSend { 21, 7 };
} // namespace wordA

namespace wordB
{
    constexpr PackedField chorusSend { 0, 7 };
    constexpr PackedField midiChannel { 7, 4 };
    constexpr PackedField reserved11 { 11, 1 };
    constexpr PackedField reserved12 { 12, 1 };
} // namespace wordB
} // namespace pattern
