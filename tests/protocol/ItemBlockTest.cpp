/*
 * Tests the itemblock helpers that recognise a raw item block by its leading signature bytes, read
 * the count of further blocks from a block of full size, and write and read fixed-size name
 * fields. Each recogniser is called twice per case, once on a pointer and length and once on a
 * juce::MemoryBlock holding the same bytes, so the two overloads must always agree. Name fields
 * are written into a buffer with guard bytes after it, so a write that runs past the field shows
 * up in the test.
 */
#include <gtest/gtest.h>

#include "protocol/ItemBlock.h"

#include <string>
#include <vector>

namespace
{
// Builds a byte vector from int literals so that a table can mix hex values and character
// literals; the cast keeps only the low eight bits of each value.
std::vector<std::uint8_t> bytes (std::initializer_list<int> values)
{
    std::vector<std::uint8_t> b;
    for (const auto v : values)
        b.push_back (static_cast<std::uint8_t> (v));
    return b;
}
} // namespace

TEST (ItemBlock, SignaturesTellBlock0FromPatternBlocks)
{
    struct Case
    {
        const char* what;
        std::vector<std::uint8_t> block;
        bool first, pattern;
    };
    // A block 0 needs both signature bytes, in order, and nothing more, so the two-byte signature
    // alone already counts. A pattern block needs lower-case "se" followed by at least one more
    // byte, so "se" alone and "SE" are both rejected.
    const Case cases[] = {
        { "empty", {}, false, false },
        { "one signature byte", bytes ({ 0x83 }), false, false },
        { "block 0 signature alone", bytes ({ 0x83, 0x49 }), true, false },
        { "block 0", bytes ({ 0x83, 0x49, 0, 0 }), true, false },
        { "second byte wrong", bytes ({ 0x83, 0x48, 0, 0 }), false, false },
        { "bytes swapped", bytes ({ 0x49, 0x83, 0, 0 }), false, false },
        { "pattern signature alone", bytes ({ 's', 'e' }), false, false },
        { "pattern block", bytes ({ 's', 'e', 0 }), false, true },
        { "upper case", bytes ({ 'S', 'E', 0 }), false, false },
    };
    for (const auto& c : cases)
    {
        // SCOPED_TRACE adds the case's description to every failure reported inside this loop
        // iteration.
        SCOPED_TRACE (c.what);
        EXPECT_EQ (itemblock::isFirstBlock (c.block.data(), c.block.size()), c.first);
        EXPECT_EQ (itemblock::isPatternBlock (c.block.data(), c.block.size()), c.pattern);
        const juce::MemoryBlock block (c.block.data(), c.block.size());
        EXPECT_EQ (itemblock::isFirstBlock (block), c.first);
        EXPECT_EQ (itemblock::isPatternBlock (block), c.pattern);
    }
    // A null pointer must be rejected even when the length claims four bytes.
    EXPECT_FALSE (itemblock::isFirstBlock (nullptr, 4));
}

TEST (ItemBlock, FurtherBlockCountIsReadOnlyFromAWholeBlock)
{
    std::vector<std::uint8_t> block (itemblock::kSize, 0);
    // The count is read from offset 4092, and 200 must come back unchanged.
    block[4092] = 200;
    EXPECT_EQ (itemblock::furtherBlockCount (block.data(), block.size()), 200);
    // A block one byte short of kSize gives -1, so the count is only read from a whole block. A
    // null pointer with length zero gives -1 as well.
    EXPECT_EQ (itemblock::furtherBlockCount (block.data(), block.size() - 1), -1);
    EXPECT_EQ (itemblock::furtherBlockCount (nullptr, 0), -1);
}

TEST (ItemBlock, NameFieldsKeepTheirTerminatorAndHoldOnlyAscii)
{
    struct Case
    {
        const char* what;
        juce::String name;
        std::size_t fieldSize;
        juce::String stored;
    };
    // Forty characters do not fit a 33-byte field whose last byte is the terminator, so only the
    // first 32 are stored.
    const juce::String forty = juce::String::repeatedString ("abcd", 10);
    const Case cases[] = {
        { "short name", "Song 1", 33, "Song 1" },
        { "empty name", "", 33, "" },
        { "a project name longer than the field", forty, 33, forty.substring (0, 32) },
        { "a chord-set name longer than its list field", "Sixteen letters!", 16, "Sixteen letters" },
        { "characters beyond ASCII", juce::String (juce::CharPointer_UTF8 ("Caf\xc3\xa9 \xe2\x82\xac")), 33, "Caf_ _" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        std::vector<std::uint8_t> field (c.fieldSize + 4, 0xEE);
        itemblock::writeNameField (field.data(), c.fieldSize, c.name);
        EXPECT_EQ (field[c.fieldSize - 1], 0) << "the field keeps its terminator";
        EXPECT_EQ (field[c.fieldSize], 0xEE) << "nothing is written past the field";
        // The read limit equals the field size here, so only the terminator or the end of the
        // field stops the read.
        EXPECT_EQ (itemblock::readNameField (field.data(), c.fieldSize, static_cast<int> (c.fieldSize)), c.stored);
    }
}

TEST (ItemBlock, ANameFieldIsReadToItsTerminatorItsEndOrTheLimit)
{
    // The field is filled completely, so only the field size or the limit can end the read.
    const std::string full = "ABCDEFGHIJKLMNOP"; // 16 bytes, no terminator
    EXPECT_EQ (itemblock::readNameField (full.data(), 16, 16), "ABCDEFGHIJKLMNOP");
    // A limit of 12 wins over a field size of 16.
    EXPECT_EQ (itemblock::readNameField (full.data(), 16, 12), "ABCDEFGHIJKL");
    // A field size of 5 wins over a limit of 16.
    EXPECT_EQ (itemblock::readNameField (full.data(), 5, 16), "ABCDE");
    const char withZero[] = { 'A', 'B', 0, 'C' };
    // A zero byte at index 2 ends the name before the field size or the limit is reached.
    EXPECT_EQ (itemblock::readNameField (withZero, 4, 4), "AB");
}
