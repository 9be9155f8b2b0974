/*
 * Converts between a PatternRecord and the device's pattern block. Both directions walk the same
 * layout: 128 steps of 24 bytes through stepOffset, readStep and writeStep, then the length byte,
 * then the seventeen setting bytes listed once in forEachSettingByte. Decoding also writes track
 * 0's voice mode and the global tempo into the shared model.
 */
#include "pattern/model/PatternTransferBlock.h"

#include <algorithm>

#include "pattern/model/DeviceModel.h"

namespace pattern
{
namespace
{
    constexpr std::size_t kStepBytes = 22;   // 4 locks + 6 slots of 3 bytes

    // The settings that travel as one byte each from offset 3080 on, in block order.
    template <typename Visitor>
    void forEachSettingByte (Visitor&& visit)
    {
        // Offsets run from 3080 to 3096 in the order of the calls. The assert catches a member
        // added or removed without switchBack moving with it.
        std::size_t at = blockLayout::arpOn;
        visit (at++, &PatternRecord::arpOn);
        visit (at++, &PatternRecord::arpOctaves);
        visit (at++, &PatternRecord::arpGate);
        visit (at++, &PatternRecord::arpRate);
        visit (at++, &PatternRecord::arpType);
        visit (at++, &PatternRecord::echoOn);
        visit (at++, &PatternRecord::echoRate);
        visit (at++, &PatternRecord::echoFeedback);
        visit (at++, &PatternRecord::envelopeOn);
        visit (at++, &PatternRecord::envelopePeriod);
        visit (at++, &PatternRecord::envelopeDepth);
        visit (at++, &PatternRecord::envelopeTime);
        visit (at++, &PatternRecord::envelopeCurve);
        visit (at++, &PatternRecord::swing);
        visit (at++, &PatternRecord::direction);
        visit (at++, &PatternRecord::reverse);
        visit (at++, &PatternRecord::switchBack);
        jassert (at == blockLayout::switchBack + 1);
    }

    std::size_t stepOffset (int bar, int step) noexcept
    {
        // Steps are laid out bar by bar. Bar 1, step 2 is step number 18 and starts at 4 + 24 * 18
        // = 436; the last step (7, 15) ends at 3076, the length byte.
        return blockLayout::firstStep + blockLayout::stepStride * (std::size_t) (bar * kStepsPerBar + step);
    }

    void readStep (const std::uint8_t* bytes, StepRecord& step) noexcept
    {
        step.cutoffLock = bytes[0];
        step.resonanceLock = bytes[1];
        step.attackLock = bytes[2];
        step.releaseLock = bytes[3];
        for (int k = 0; k < kSlotsPerStep; ++k)
        {
            step.slots[k].gate = bytes[4 + 3 * k];
            step.slots[k].note = bytes[5 + 3 * k];
            step.slots[k].velocity = bytes[6 + 3 * k];
        }
        // Only the bits in kStepLowBits come from the block; the record's higher flag bits are
        // kept.
        step.flags = (step.flags & ~kStepLowBits) | (bytes[blockLayout::stepFlags] & kStepLowBits);
    }

    void writeStep (const StepRecord& step, std::uint8_t* bytes) noexcept
    {
        bytes[0] = step.cutoffLock;
        bytes[1] = step.resonanceLock;
        bytes[2] = step.attackLock;
        bytes[3] = step.releaseLock;
        for (int k = 0; k < kSlotsPerStep; ++k)
        {
            bytes[4 + 3 * k] = step.slots[k].gate;
            bytes[5 + 3 * k] = step.slots[k].note;
            bytes[6 + 3 * k] = step.slots[k].velocity;
        }
        // Only the low flag bits are sent, and the step's 24th byte after them is zeroed.
        bytes[blockLayout::stepFlags] = (std::uint8_t) (step.flags & kStepLowBits);
        bytes[blockLayout::stepFlags + 1] = 0;
    }
    // The 22 content bytes end where the flag byte begins, so the slot writes never overlap it.
    static_assert (kStepBytes == blockLayout::stepFlags);
} // namespace

DecodeResult decodePatternTransferBlock (const void* data, std::size_t size, PatternRecord& target) noexcept
{
    if (data == nullptr || size < kReceivedPatternBlockSize)
        return kDecodeTooShort;

    const auto* bytes = static_cast<const std::uint8_t*> (data);
    // Little-endian: bytes 0x00 then 0xA0 give 0xA000.
    const auto version = (std::uint16_t) (bytes[0] | (bytes[1] << 8));
    // Stored before the version checks, so the target holds the refused version on those results.
    target.version = version;

    if (version < kPatternVersion)
        return kDecodeOlderVersion;
    if (version > kPatternVersion)
        return kDecodeNewerVersion;

    for (int bar = 0; bar < kBarsPerPattern; ++bar)
        for (int step = 0; step < kStepsPerBar; ++step)
            readStep (bytes + stepOffset (bar, step), target.steps[bar][step]);

    // The device sends 1..8 bars; anything else is clamped rather than trusted.
    target.length = (std::uint8_t) std::clamp<int> (bytes[blockLayout::length], 1, kBarsPerPattern);

    // Each setting byte is assigned straight to its member; the 32-bit members (arpRate, arpType,
    // direction) receive 0..255 from one byte.
    forEachSettingByte ([&] (std::size_t at, auto member) { target.*member = bytes[at]; });

    auto& model = deviceModel();
    // These model writes come only after the version checks, so a rejected block leaves the model
    // untouched. The voice mode change is marked for track 0.
    model.tracks[0].header.voiceMode = bytes[blockLayout::voiceMode];
    model.changes.voiceMode = (std::uint8_t) (model.changes.voiceMode | trackBit (0));
    // Big-endian, unlike the version: bytes 0x01, 0xF4 give 500. A value outside
    // kMinTempo..kMaxTempo is clamped to the nearer end.
    const int tempo = (bytes[blockLayout::tempo] << 8) | bytes[blockLayout::tempo + 1];
    model.globals.tempo = (std::uint16_t) std::clamp (tempo, kMinTempo, kMaxTempo);
    return kDecodeOk;
}

juce::MemoryBlock encodePatternTransferBlock (const PatternRecord& source)
{
    // The true flag zero-fills the block, which leaves every unwritten byte zero.
    juce::MemoryBlock block (kSentPatternBlockSize, true);
    auto* bytes = static_cast<std::uint8_t*> (block.getData());

    bytes[0] = (std::uint8_t) (kPatternVersion & 0xFF);
    bytes[1] = (std::uint8_t) (kPatternVersion >> 8);

    for (int bar = 0; bar < kBarsPerPattern; ++bar)
        for (int step = 0; step < kStepsPerBar; ++step)
            writeStep (source.steps[bar][step], bytes + stepOffset (bar, step));

    bytes[blockLayout::length] = source.length;
    forEachSettingByte ([&] (std::size_t at, auto member) { bytes[at] = (std::uint8_t) (source.*member); });
    return block;
}
} // namespace pattern
