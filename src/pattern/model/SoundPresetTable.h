#pragma once
// The device's internal sounds: 11 categories of 16 slots with names, bank and
// program numbers, track-header defaults and, for drum kits, the pad note maps.
// Constant after first use (built once, thread-safe); readable from any thread.
#include <cstdint>

namespace pattern
{
constexpr int kSoundCategories = 11;
constexpr int kSoundsPerCategory = 16;
constexpr int kSoundPresetRows = kSoundCategories * kSoundsPerCategory;
constexpr int kDrumKitCategory = 10;
constexpr int kDrumPads = 13;
constexpr int kNoteMapSize = 1 + kDrumPads;   // pad count, then the notes of pads 0..12
constexpr std::uint8_t kNoSoundRow = 255;

struct SoundPresetRow
{
    char name[32];
    char categoryName[32];
    std::uint8_t index;
    std::uint8_t category;
    std::uint8_t cutoff, resonance, attack, release;
    std::uint8_t portamento;
    std::uint8_t voiceMode;       // 0 mono, 1 poly
    std::uint8_t valid;           // 0 = empty slot
    std::uint8_t bankMsb, bankLsb, program;
    const std::uint8_t* noteMap;  // kNoteMapSize bytes for drum kits, nullptr otherwise
};

/** Row 0..175 in category order; nullptr for any other row number. */
const SoundPresetRow* soundPresetRow (int row) noexcept;

/** The row of (category, index) straight from the table layout, or nullptr when out of range. */
const SoundPresetRow* soundPreset (int category, int index) noexcept;
} // namespace pattern
