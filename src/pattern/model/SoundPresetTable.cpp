/*
 * Builds the preset table once from the name tables. Each of the 176 rows gets its name, category
 * and fixed track-header defaults. Drum kits also get a bank, a program and a pad note map; other
 * sounds get a bank and program counted through the melodic sounds in table order. buildTables
 * fills a Tables value that tables() keeps in a function-local static, so the first lookup builds
 * it and later ones return the same rows. The note maps live in that same object, so the noteMap
 * pointers stay valid for the program's life.
 */
#include "pattern/model/SoundPresetTable.h"

#include <array>
#include <cstring>

namespace pattern
{
namespace
{
    const char* const kCategoryNames[kSoundCategories] = {
        "Bass 1", "Bass 2", "Keys 1", "Keys 2", "Synth Lead", "Pad", "Guitar & Pluck",
        "Mallet & Bell", "Brass & Strings", "Stab/SFX", "Drum Kit"
    };

    // Empty strings are empty slots.
    const char* const kSoundNames[kSoundCategories][kSoundsPerCategory] = {
        { "BSAcoustic", "Slap Bass", "Saw Bass", "Tri Bass", "Edged Saw", "Mild&Juicy", "Hard Pluck", "FluffyBass",
          "Hard Acid", "Flashback", "Dirty Reese", "DetunedSaw", "JazzFinger", "JazzPicked", "Jazz Muted", "Jazz Slap" },
        { "BS Plucked", "PunchyBass", "Night Bass", "SquareBass", "Minionette", "Fat Bass", "Moderated", "Squeezed",
          "Hard Reese", "Massive", "Chainsaw", "Screamer", "Wobble FM", "HazyDouble", "So Fat", "Go Nuts" },
        { "GrandPiano", "Oct. Grand", "BrightPiano", "Light Piano", "HousePiano", "Legend EP", "Rhodes EP", "Tremolo EP",
          "FM EP", "Old EP", "Drawbar", "Rock Organ", "Clavinet", "Harpsichord", "Celesta", "Accordion" },
        { "HouseOrgan", "SynthOrgan", "Digital Keys", "EP Pad", "Fantasy", "Wind Keys", "Pluckey", "Silky Wave",
          "Rough Cut", "CircuitBend", "Pulse Keys", "Dried Saw", "Silver Keys", "KYTrance1", "KYTrance2", "KYTrance3" },
        { "SquareLead", "Saw Lead", "Massiness", "Odyssey", "Snooze", "Blowing", "Voyager", "Corrie",
          "Move Up", "DirtyUnison", "Twisted", "Buzz Lead", "Sync Lead", "Harsh Saw", "Hoover", "BadConsole" },
        { "Synth Pad", "Heaven Pad", "Dipolar Pad", "Solemnity", "Choir Pad", "Magic Hour", "New Age", "Slow Pad",
          "Cloudy Sky", "Warm Pad", "Space Pad", "Heavy Fog", "Rising", "Prelude", "5th Synth", "Square Pad" },
        { "NylonGuitar", "Steel Guitar", "Nylon&Steel", "12-String", "DistortionGt.", "Pipe Drum", "Popcorn", "TinyPluck1",
          "TinyPluck2", "Synth Pluck", "CelestialPop", "ComicalPluck", "Gold Saw", "", "", "" },
        { "Marimba", "Kalimba", "Glockenspiel", "Music Box", "Tinkle Bell", "Steel Drum", "Crystal", "Snowscape",
          "Ice Cave", "Digi Bell", "LucidDream", "Nostalgia", "Lullaby", "Glitter Bell", "", "" },
        { "Trumpet", "Alto Sax", "DoubleReed", "Jump Brass", "SynBrass1", "SynBrass2", "Oct. Brass", "Piccolo",
          "Ocarina", "SynStrings1", "SynStrings2", "60'sStrings", "Strings 1", "Strings 2", "Strings 3", "Synth Reed" },
        { "Orch Hit", "Noise Hit", "Sweep 1", "Sweep 2", "Noise FX 1", "Noise FX 2", "", "",
          "", "", "", "", "", "", "", "" },
        { "House Kit", "Techno Kit", "Hip Hop Kit", "Electro Kit", "Trap Kit", "Breaks Kit", "Dub Kit", "Hard Kit",
          "Lo-Fi Kit", "Foley Kit", "Game Kit", "Room Kit", "Studio Kit", "World Kit", "808 Kit", "909 Kit" },
    };

    // Drum kits are programs 1..16 in table order, except these three.
    constexpr std::uint8_t kDrumKitPrograms[kSoundsPerCategory] = { 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 13, 14, 12, 15, 16 };
    // Table index of the "808 Kit" name; its pad map swaps the notes of the first two pads.
    constexpr int k808KitIndex = 14;
    // Index of "Edged Saw" in category 0, the only preset given portamento.
    constexpr int kEdgedSawIndex = 4;

    struct Tables
    {
        // Row r holds category r / 16, index r % 16. The array is value-initialised, so fields
        // that buildTables leaves unset on empty slots, such as bank MSB and program, stay 0.
        std::array<SoundPresetRow, kSoundPresetRows> rows {};
        std::uint8_t noteMaps[kSoundsPerCategory][kNoteMapSize] {};
    };

    // Copies at most 31 characters and always terminates, so a longer name is cut instead of
    // overrunning the 32-byte field.
    void copyName (char (&dest)[32], const char* source)
    {
        std::strncpy (dest, source, sizeof (dest) - 1);
        dest[sizeof (dest) - 1] = 0;
    }

    Tables buildTables()
    {
        Tables t;
        int melodicNumber = 0;   // valid sounds outside the drum kits, in table order

        for (int category = 0; category < kSoundCategories; ++category)
        {
            for (int index = 0; index < kSoundsPerCategory; ++index)
            {
                auto& row = t.rows[(size_t) (category * kSoundsPerCategory + index)];
                const char* name = kSoundNames[category][index];
                copyName (row.name, name);
                copyName (row.categoryName, kCategoryNames[category]);
                row.index = (std::uint8_t) index;
                row.category = (std::uint8_t) category;
                row.cutoff = row.resonance = row.attack = row.release = 64;
                row.portamento = (category == 0 && index == kEdgedSawIndex) ? 24 : 0;
                // Categories 0 and 1 default to voice mode 0, every later category to 1.
                row.voiceMode = category <= 1 ? 0 : 1;
                // A slot is valid when its name is non-empty. Invalid rows get no bank MSB,
                // program or note map, and they do not advance melodicNumber.
                row.valid = name[0] != 0 ? 1 : 0;
                row.bankLsb = 0;
                row.noteMap = nullptr;

                if (! row.valid)
                    continue;

                if (category == kDrumKitCategory)
                {
                    auto* map = t.noteMaps[index];
                    // The map's first byte is the pad count; then pads 0..12 get notes 36..48 in
                    // order.
                    map[0] = kDrumPads;
                    for (int pad = 0; pad < kDrumPads; ++pad)
                        map[1 + pad] = (std::uint8_t) (36 + pad);
                    if (index == k808KitIndex)
                    {
                        map[1] = 37;
                        map[2] = 36;
                    }
                    row.noteMap = map;
                    row.bankMsb = 120;
                    row.program = kDrumKitPrograms[index];
                }
                else
                {
                    // The 145 valid melodic sounds are numbered 0..144, and numbers from 128 go to
                    // bank 1. So number 128, at category 8 index 5, gets bank MSB 1 and program 0.
                    row.bankMsb = melodicNumber < 128 ? 0 : 1;
                    row.program = (std::uint8_t) (melodicNumber % 128);
                    ++melodicNumber;
                }
            }
        }
        return t;
    }

    const Tables& tables()
    {
        // Built on the first call; the language runs this initialisation once even with concurrent
        // callers.
        static const Tables t = buildTables();
        return t;
    }
} // namespace

const SoundPresetRow* soundPresetRow (int row) noexcept
{
    if (row < 0 || row >= kSoundPresetRows)
        return nullptr;
    return &tables().rows[(size_t) row];
}

const SoundPresetRow* soundPreset (int category, int index) noexcept
{
    if (category < 0 || category >= kSoundCategories || index < 0 || index >= kSoundsPerCategory)
        return nullptr;
    // The row number is category * 16 + index; for example, (10, 14) gives row 174.
    return soundPresetRow (category * kSoundsPerCategory + index);
}
} // namespace pattern
