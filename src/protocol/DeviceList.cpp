/*
 * Reads and writes the device's list answers, with one Layout telling project lists from chord-set
 * lists. Decoding goes readEntries, then readEntry for each entry, with readTrailer behind the
 * last entry; writeAnswer builds the same bytes the other way. The entry's block count is
 * little-endian and the trailer's is big-endian.
 */
#include "DeviceList.h"

#include "ItemBlock.h"

namespace devicelist
{
namespace
{
    // Only the project layout has a nonzero block limit, so this alone decides whether block-count
    // and current-project bytes exist.
    bool hasBlockCount (const Layout& layout) noexcept { return layout.maxPatternBlocks > 0; }
} // namespace

Entry readEntry (const Layout& layout, const std::uint8_t* entry)
{
    Entry e;
    e.number = entry[0];
    if (hasBlockCount (layout))
        e.patternBlocks = entry[1] | (entry[2] << 8);
    // maxChars equals the field size, so the name ends at the first zero byte or at the field's
    // end.
    e.name = itemblock::readNameField (entry + layout.nameOffset, layout.nameFieldSize, static_cast<int> (layout.nameFieldSize));
    return e;
}

std::size_t entriesHeld (const Layout& layout, std::size_t size) noexcept
{
    // Answers too short for count and trailer hold nothing. A 77-byte project answer gives (77 − 1
    // − 4) / 36 = 2 entries.
    return size < kCountSize + kTrailerSize ? 0 : (size - kCountSize - kTrailerSize) / layout.entrySize;
}

std::vector<Entry> readEntries (const Layout& layout, const void* answer, std::size_t size)
{
    std::vector<Entry> entries;
    if (answer == nullptr || size == 0)
        return entries;
    const auto* bytes = static_cast<const std::uint8_t*> (answer);
    // Entries are read only as far as the answer holds them, whatever its count byte says.
    const auto count = juce::jmin (static_cast<std::size_t> (bytes[0]), (size - kCountSize) / layout.entrySize);
    entries.reserve (count);
    for (std::size_t i = 0; i < count; ++i)
        entries.push_back (readEntry (layout, bytes + kCountSize + layout.entrySize * i));
    return entries;
}

Trailer readTrailer (const Layout& layout, const std::uint8_t* answer, int count)
{
    const auto* t = answer + kCountSize + layout.entrySize * static_cast<std::size_t> (count);
    Trailer trailer;
    trailer.remainingItems = t[0];
    if (hasBlockCount (layout))
    {
        // Bytes 1 and 2 are read high byte first, unlike the entry's block count.
        trailer.remainingPatternBlocks = (t[1] << 8) | t[2];
        trailer.currentProject = t[3];
    }
    return trailer;
}

std::vector<std::uint8_t> writeAnswer (const Layout& layout, const std::vector<Entry>& entries, const Trailer& trailer)
{
    // The buffer starts zeroed, so a chord-set trailer's three unused bytes and each name field's
    // padding stay zero.
    std::vector<std::uint8_t> out (kCountSize + layout.entrySize * entries.size() + kTrailerSize, 0);
    out[0] = static_cast<std::uint8_t> (entries.size());
    auto* entry = out.data() + kCountSize;
    for (const auto& e : entries)
    {
        entry[0] = static_cast<std::uint8_t> (e.number);
        if (hasBlockCount (layout))
        {
            // patternBlocks 0x0123 is written as 0x23 then 0x01. In the trailer, the same value
            // would be written as 0x01 then 0x23.
            entry[1] = static_cast<std::uint8_t> (e.patternBlocks & 0xFF);
            entry[2] = static_cast<std::uint8_t> ((e.patternBlocks >> 8) & 0xFF);
        }
        itemblock::writeNameField (entry + layout.nameOffset, layout.nameFieldSize, e.name);
        entry += layout.entrySize;
    }
    entry[0] = static_cast<std::uint8_t> (trailer.remainingItems);
    if (hasBlockCount (layout))
    {
        entry[1] = static_cast<std::uint8_t> ((trailer.remainingPatternBlocks >> 8) & 0xFF);
        entry[2] = static_cast<std::uint8_t> (trailer.remainingPatternBlocks & 0xFF);
        entry[3] = static_cast<std::uint8_t> (trailer.currentProject);
    }
    return out;
}
} // namespace devicelist
