#pragma once
// The device's list answers (project info 0x00, chord-set info 0x50): a count byte, that
// many fixed-size entries, then a 4-byte trailer.
//   project entry (36 bytes):   number; pattern blocks, 16-bit little-endian; 33-byte name
//   chord-set entry (17 bytes): number; 16-byte name
//   project trailer:  projects left; pattern blocks left, 16-bit big-endian; current project
//   chord-set trailer: chord sets left; three unused bytes
// Pure functions on bytes; any thread.
#include <juce_core/juce_core.h>

#include <cstddef>
#include <cstdint>
#include <vector>

namespace devicelist
{
constexpr int kMaxProjects = 64;
constexpr int kMaxChordsets = 100;
constexpr std::size_t kCountSize = 1;
constexpr std::size_t kTrailerSize = 4;

/** What tells the two lists apart. */
struct Layout
{
    std::size_t entrySize;
    std::size_t nameOffset;    ///< within an entry
    std::size_t nameFieldSize;
    int maxCount;              ///< the count byte and every entry's number stay at or below it
    int maxPatternBlocks;      ///< project entries only; 0: the entry has no block count
};

constexpr Layout kProjectLayout { 36, 3, 33, 64, 1024 };
constexpr Layout kChordsetLayout { 17, 1, 16, 100, 0 };

struct Entry
{
    int number = 0;
    int patternBlocks = 0; ///< 0 in a chord-set entry
    juce::String name;
};

struct Trailer
{
    int remainingItems = 0;
    int remainingPatternBlocks = 0; ///< project list only
    int currentProject = 0;         ///< project list only
};

/** The entry at 'entry' (layout.entrySize bytes); the name stops at its field's end. */
Entry readEntry (const Layout& layout, const std::uint8_t* entry);

/** How many whole entries an answer of 'size' bytes holds between count and trailer. */
std::size_t entriesHeld (const Layout& layout, std::size_t size) noexcept;

/** The entries an answer holds: as many as its count byte says, never more than are there. */
std::vector<Entry> readEntries (const Layout& layout, const void* answer, std::size_t size);

/** The trailer after 'count' entries; the caller has checked that the answer holds them. */
Trailer readTrailer (const Layout& layout, const std::uint8_t* answer, int count);

/** A whole answer: the count, the entries (names cut to fit their fields) and the trailer. */
std::vector<std::uint8_t> writeAnswer (const Layout& layout, const std::vector<Entry>& entries, const Trailer& trailer);
} // namespace devicelist
