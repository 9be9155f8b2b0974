// Reading project and chord-set files block by block, and the name rules.
#include <gtest/gtest.h>

#include "StorageTestSupport.h"
#include "protocol/ItemNameRules.h"
#include "storage/ChordsetDataManager.h"
#include "storage/ItemFileFormat.h"
#include "storage/ItemNames.h"
#include "storage/ProjectDataManager.h"

using namespace storagetest;

namespace
{
// True only when both blocks hold at least count bytes and their first count bytes match; a
// shorter block gives false instead of a read past its end.
bool startsWith (const juce::MemoryBlock& block, const juce::MemoryBlock& expected, size_t count)
{
    return block.getSize() >= count && expected.getSize() >= count
           && std::memcmp (block.getData(), expected.getData(), count) == 0;
}
} // namespace

// Both readers accept exactly the same files: at least 4,096 bytes, with the signature at the
// start. Each case is read twice into one block, so the chord-set read replaces whatever the
// header read left there.
TEST (ItemFileTest, HeaderBlockNeedsTheSignatureAndSomeBytes)
{
    quillby::test::TempFolder folder;
    struct Case { const char* what; juce::MemoryBlock bytes; bool valid; int patternCount; };
    // A full-size block with its first byte cleared: the size is right and only the signature is
    // missing.
    auto unsigned4096 = makeHeaderBlock ("X", 0);
    unsigned4096[0] = 0x00;
    const Case cases[] = {
        { "exactly one block, no patterns", makeHeaderBlock ("SONG", 0), true, 0 },
        { "4,095 bytes", makeHeaderBlock ("SONG", 0, 4095), false, 0 },
        { "two bytes", makeHeaderBlock ("", 0, 2), false, 0 },
        { "header and one pattern", concat ({ makeHeaderBlock ("SONG", 1), makePatternBlock (1) }), true, 1 },
        { "most patterns", makeHeaderBlock ("SONG", 255), true, 255 },
        { "no signature", unsigned4096, false, 0 },
        { "empty file", {}, false, 0 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const auto file = folder / "item.prj";
        writeFile (file, c.bytes);

        // Starts as five unrelated bytes, to show that a read resizes the block to 4,096 even when
        // it fails.
        juce::MemoryBlock block ("stale", 5);
        EXPECT_EQ (ProjectDataManager::readHeaderBlock (file, block), c.valid);
        EXPECT_EQ (block.getSize(), 4096u);
        EXPECT_EQ (ChordsetDataManager::readChordsetBlock (file, block), c.valid);
        if (c.valid)
        {
            // Only the first block comes back; in the "header and one pattern" case the pattern
            // bytes after it are not in the block.
            EXPECT_TRUE (startsWith (block, c.bytes, 4096));
            EXPECT_EQ (ProjectDataManager::patternCountOf (block), c.patternCount);
        }
    }

    juce::MemoryBlock block;
    // A path with no file behind it fails just as a short file does.
    EXPECT_FALSE (ProjectDataManager::readHeaderBlock (folder / "missing.prj", block));
}

// Pattern block i sits at byte 4,096 × (i + 1), right after the header: index 0 is bytes 4,096 to
// 8,191, and index 1 is bytes 8,192 to 12,287.
TEST (ItemFileTest, PatternBlocksAreReadFromTheirOffsets)
{
    quillby::test::TempFolder folder;
    const auto file = folder / "song.prj";
    // Index 2 would start at byte 12,288, but only 100 bytes follow there.
    auto shortLast = makePatternBlock (3);
    shortLast.setSize (100);
    const auto bytes = concat ({ makeHeaderBlock ("SONG", 3), makePatternBlock (1), makePatternBlock (2), shortLast });
    writeFile (file, bytes);

    juce::MemoryBlock block;
    ASSERT_TRUE (ProjectDataManager::readPatternBlock (file, block, 0));
    // Compared with the raw file bytes rather than a rebuilt block, so the offset is checked as
    // well as the content.
    EXPECT_EQ (block, juce::MemoryBlock (static_cast<const char*> (bytes.getData()) + 4096, 4096));
    ASSERT_TRUE (ProjectDataManager::readPatternBlock (file, block, 1));
    EXPECT_EQ (block, makePatternBlock (2));

    // A cut-short last block is refused rather than padded with bytes the file never held.
    EXPECT_FALSE (ProjectDataManager::readPatternBlock (file, block, 2));
    EXPECT_EQ (block.getSize(), 4096u);

    // Index 3 starts past the end of the file, and -1 lies before the first pattern; both are
    // refused.
    EXPECT_FALSE (ProjectDataManager::readPatternBlock (file, block, 3));
    EXPECT_FALSE (ProjectDataManager::readPatternBlock (file, block, -1));
    // The header block is not a pattern block.
    writeFile (file, concat ({ makeHeaderBlock ("SONG", 1), makeHeaderBlock ("SONG", 1) }));
    // The second block carries the header signature instead of "se", so it is refused even though
    // it sits at a pattern's offset.
    EXPECT_FALSE (ProjectDataManager::readPatternBlock (file, block, 0));
}

TEST (ItemFileTest, BlockKindsAndPatternCount)
{
    // Only the first bytes are checked. The two signature bytes make a header or chord-set block,
    // and "se" plus at least one more byte makes a pattern block. The match is case-sensitive, so
    // "SE" fails.
    struct Case { const char* bytes; size_t size; bool header; bool pattern; };
    const Case cases[] = {
        { "\x83\x49", 2, true, false },
        { "\x83", 1, false, false },
        { "se", 2, false, false },
        { "se\x01", 3, false, true },
        { "SE\x01", 3, false, false },
        { "", 0, false, false },
    };
    for (const auto& c : cases)
    {
        const juce::MemoryBlock block (c.bytes, c.size);
        EXPECT_EQ (ProjectDataManager::isHeaderBlock (block), c.header) << c.size;
        EXPECT_EQ (ChordsetDataManager::isChordsetBlock (block), c.header) << c.size;
        EXPECT_EQ (ProjectDataManager::isPatternBlock (block), c.pattern) << c.size;
    }

    // The count byte is read as unsigned, so 255 comes back as 255 and not as a negative number.
    EXPECT_EQ (ProjectDataManager::patternCountOf (makeHeaderBlock ("A", 255)), 255);
    // A block one byte short of 4,096 gives -1 instead of any count.
    EXPECT_EQ (ProjectDataManager::patternCountOf (makeHeaderBlock ("A", 7, 4095)), -1);
}

// Only the 33-byte name field at byte 4,020 may change; the rest of the header and the pattern
// block after it must come back byte for byte.
TEST (ItemFileTest, RenameRewritesOnlyTheNameField)
{
    quillby::test::TempFolder folder;
    const auto file = folder / "song.prj";
    const auto original = concat ({ makeHeaderBlock (juce::String::repeatedString ("OLDNAME", 4), 1), makePatternBlock (4) });

    struct Case { juce::String name; juce::String stored; };
    const Case cases[] = {
        { "NEW A", "NEW A" },
        { "", "" },
        { juce::String::repeatedString ("L", 40), juce::String::repeatedString ("L", 32) },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        writeFile (file, original);
        ASSERT_TRUE (ItemFileFormat::writeNameField (file, c.name));

        auto expected = original;
        // The expected field is cleared in full and then given at most 32 name bytes. For 40 "L"s,
        // 32 are kept and byte 4,052 stays zero. An empty name leaves the field all zeros, with no
        // trace of the old 28-byte name.
        std::memset (static_cast<char*> (expected.getData()) + 4020, 0, 33);
        expected.copyFrom (c.stored.toRawUTF8(), 4020, static_cast<size_t> (c.stored.length()));
        EXPECT_EQ (readFile (file), expected);
    }

    // The rename refuses a header cut to 4,095 bytes and leaves the file as it was.
    writeFile (file, makeHeaderBlock ("SHORT", 0, 4095));
    EXPECT_FALSE (ItemFileFormat::writeNameField (file, "NEW"));
    EXPECT_EQ (readFile (file), makeHeaderBlock ("SHORT", 0, 4095));
    EXPECT_FALSE (ItemFileFormat::writeNameField (folder / "missing.prj", "NEW"));
}

// Both managers apply the same rules. Printable ASCII passes, including space, '-', '_', brackets
// and '!'. Non-ASCII letters, '~', '.' and the characters Windows forbids in file names fail.
TEST (ItemNamesTest, NameRules)
{
    struct Case { juce::String name; bool valid; };
    const Case cases[] = {
        { "SONG A", true },
        { " ", true },
        { "Verse-1_(b)!", true },
        { juce::String::fromUTF8 ("caf\xc3\xa9"), false },
        { "a~b", false },
        { "a.b", false },
        { "\\", false }, { "/", false }, { ":", false }, { "*", false }, { "?", false },
        { "\"", false }, { "<", false }, { ">", false }, { "|", false },
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ (ProjectDataManager::isValidName (c.name), c.valid) << c.name;
        EXPECT_EQ (ChordsetDataManager::isValidName (c.name), c.valid) << c.name;
    }
}

// Each unsafe character becomes one '_', so the length is kept: "../../etc/passwd" (16 characters)
// becomes "______etc_passwd" (16). An empty name becomes "Unnamed". Control and non-ASCII
// characters become '_', and characters past the 32nd are dropped.
TEST (ItemNamesTest, SafeFileStemKeepsNamesInsideTheirFolder)
{
    struct Case { juce::String name; juce::String stem; };
    const Case cases[] = {
        { "SONG A", "SONG A" },
        { "../../etc/passwd", "______etc_passwd" },
        { "..", "__" },
        { "a\\b:c", "a_b_c" },
        { "", "Unnamed" },
        { juce::String::charToString (0x01) + "\n\t" + juce::String::charToString (0x7f), "____" },
        { juce::String::charToString (0xE9) + "x" + juce::String::charToString (0xFF), "_x_" },
        { juce::String::repeatedString ("A", 300), juce::String::repeatedString ("A", 32) },
    };
    for (const auto& c : cases)
    {
        const auto stem = ItemNames::safeFileStem (c.name);
        EXPECT_EQ (stem, c.stem) << c.name;
        // Each stem produced here also passes the name rules, so it can stand as an item name.
        EXPECT_TRUE (itemname::isValidName (stem)) << stem;
    }
}
