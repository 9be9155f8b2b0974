#pragma once
// One sixteenth-note step of a pattern as the device stores it: four parameter
// locks, six note slots and a flags word. Plain data; used on the conversion thread.
#include <cstdint>

namespace pattern
{
constexpr int kSlotsPerStep = 6;
constexpr int kStepsPerBar = 16;
constexpr int kBarsPerPattern = 8;
constexpr int kStepsPerPattern = kStepsPerBar * kBarsPerPattern;
constexpr std::uint8_t kNoLock = 255;

/** Flags word: bit 0 = the step plays, bit k+1 = slot k holds a note. Bits 7 and
    above belong to the device and are never changed here. */
constexpr std::uint32_t kStepPlays = 1u;
constexpr std::uint32_t kSlotBits = 0x7Eu;
constexpr std::uint32_t kStepLowBits = 0x7Fu;
constexpr std::uint32_t slotBit (int slot) noexcept { return 1u << (slot + 1); }

struct NoteSlot
{
    std::uint8_t gate = 3;        // quarter-steps minus one
    std::uint8_t note = 60;
    std::uint8_t velocity = 100;
};

struct StepRecord
{
    std::uint8_t cutoffLock = kNoLock;     // CC 74
    std::uint8_t resonanceLock = kNoLock;  // CC 71
    std::uint8_t attackLock = kNoLock;     // CC 73
    std::uint8_t releaseLock = kNoLock;    // CC 72
    NoteSlot slots[kSlotsPerStep];
    std::uint32_t flags = slotBit (0);     // slot 0 marked, step off

    bool plays() const noexcept { return (flags & kStepPlays) != 0; }
    bool slotUsed (int slot) const noexcept { return slot >= 0 && slot < kSlotsPerStep && (flags & slotBit (slot)) != 0; }
};
} // namespace pattern
