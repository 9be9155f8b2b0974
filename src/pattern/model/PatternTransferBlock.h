#pragma once
// The byte image of one pattern on the device link: 3100 bytes received, 4096 bytes
// sent. Decoding reads bytes that come from the device, so every length is checked.
// Called on the conversion thread (the request layer's task thread).
#include <juce_core/juce_core.h>

#include <cstddef>
#include <cstdint>

#include "pattern/model/PatternRecord.h"
#include "protocol/ItemBlock.h"

namespace pattern
{
constexpr std::size_t kReceivedPatternBlockSize = patternblock::kReceivedSize;
constexpr std::size_t kSentPatternBlockSize = patternblock::kSentSize;

namespace blockLayout
{
    constexpr std::size_t version = 0;
    constexpr std::size_t firstStep = 4;
    constexpr std::size_t stepStride = 24;
    constexpr std::size_t stepFlags = 22;      // within a step
    constexpr std::size_t length = 3076;
    constexpr std::size_t voiceMode = 3077;    // received only
    constexpr std::size_t tempo = 3078;        // big-endian, received only
    constexpr std::size_t arpOn = 3080;
    constexpr std::size_t switchBack = 3096;   // last byte in use
} // namespace blockLayout

enum DecodeResult
{
    kDecodeOk = 0,
    kDecodeOlderVersion = 1,   // written by older device firmware
    kDecodeNewerVersion = 2,   // written by firmware newer than this program
    kDecodeTooShort = 3        // fewer bytes than a pattern block holds; nothing read
};

/** Decodes a received block into the target record. On success the steps, the
    length (clamped into 1..8) and the settings fill the target, byte 3077 becomes
    track 0's voice mode and the tempo (clamped into 300..3000) the model's tempo.
    The version word is stored in the target whatever it is; on any other result
    nothing else is read or written. */
DecodeResult decodePatternTransferBlock (const void* data, std::size_t size, PatternRecord& target) noexcept;

/** A 4096-byte block for the device: version 0xA000, the steps and settings; the
    voice mode and tempo bytes (3077..3079) and everything past 3096 stay zero. */
juce::MemoryBlock encodePatternTransferBlock (const PatternRecord& source);
} // namespace pattern
