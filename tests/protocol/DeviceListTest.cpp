/*
 * Tests devicelist's writer and readers against each other. An answer holds a count byte, then
 * fixed-size entries shaped by a Layout, then a four-byte trailer. One test pins exact project
 * bytes, one round-trips projects and chord sets, and one caps reading when the count byte
 * overstates the data.
 */
#include <gtest/gtest.h>

#include "protocol/DeviceList.h"

#include <vector>

// The exact bytes of a project list answer: what the device sends and the computer reads.
TEST (DeviceList, AProjectAnswerHasTheDevicesByteLayout)
{
    devicelist::Trailer trailer;
    trailer.remainingItems = 5;
    trailer.remainingPatternBlocks = 0x0102;
    trailer.currentProject = 7;
    const auto answer = devicelist::writeAnswer (devicelist::kProjectLayout, { { 7, 300, "AB" } }, trailer);

    // One count byte, one 36-byte project entry and the 4-byte trailer make 41 bytes.
    ASSERT_EQ (answer.size(), 1u + 36u + 4u);
    EXPECT_EQ (answer[0], 1);
    EXPECT_EQ (answer[1], 7);
    // 300 is 0x012C, so the entry stores 0x2C and then 0x01.
    EXPECT_EQ (answer[2], 0x2C) << "pattern blocks, low byte first";
    EXPECT_EQ (answer[3], 0x01);
    EXPECT_EQ (answer[4], 'A');
    EXPECT_EQ (answer[5], 'B');
    // The name field is zero-filled after its text.
    EXPECT_EQ (answer[6], 0);
    const std::vector<std::uint8_t> tail (answer.end() - 4, answer.end());
    // Trailer: remaining items, then 0x0102 as 0x01, 0x02 (high byte first, unlike the entry's
    // field), then the current project.
    EXPECT_EQ (tail, (std::vector<std::uint8_t> { 5, 0x01, 0x02, 7 })) << "pattern blocks left, high byte first";
}

TEST (DeviceList, WhatIsWrittenIsReadBack)
{
    struct Case
    {
        const char* what;
        devicelist::Layout layout;
        std::vector<devicelist::Entry> entries;
        devicelist::Trailer trailer;
        std::vector<juce::String> namesRead;
    };
    // An empty list still carries its trailer. A 40-character name reads back cut to 32
    // characters.
    const Case cases[] = {
        { "no projects", devicelist::kProjectLayout, {}, { 64, 1024, 0 }, {} },
        { "projects", devicelist::kProjectLayout, { { 0, 1, "FIRST" }, { 63, 1024, "LAST SONG" } }, { 2, 900, 63 }, { "FIRST", "LAST SONG" } },
        { "a project name filling its field", devicelist::kProjectLayout, { { 3, 0, juce::String::repeatedString ("x", 40) } }, { 0, 0, 3 },
          { juce::String::repeatedString ("x", 32) } },
        { "chord sets", devicelist::kChordsetLayout, { { 5, 0, "Pads" }, { 99, 0, "Fifteen letters" } }, { 98, 0, 0 }, { "Pads", "Fifteen letters" } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const auto answer = devicelist::writeAnswer (c.layout, c.entries, c.trailer);
        // The entry count is worked out from the answer's size alone, not from its count byte.
        EXPECT_EQ (devicelist::entriesHeld (c.layout, answer.size()), c.entries.size());

        const auto read = devicelist::readEntries (c.layout, answer.data(), answer.size());
        ASSERT_EQ (read.size(), c.entries.size());
        for (size_t i = 0; i < read.size(); ++i)
        {
            EXPECT_EQ (read[i].number, c.entries[i].number);
            EXPECT_EQ (read[i].patternBlocks, c.entries[i].patternBlocks);
            EXPECT_EQ (read[i].name, c.namesRead[i]);
        }
        // The trailer is found by skipping the given number of entries after the count byte.
        const auto trailer = devicelist::readTrailer (c.layout, answer.data(), static_cast<int> (c.entries.size()));
        EXPECT_EQ (trailer.remainingItems, c.trailer.remainingItems);
        EXPECT_EQ (trailer.remainingPatternBlocks, c.trailer.remainingPatternBlocks);
        EXPECT_EQ (trailer.currentProject, c.trailer.currentProject);
    }
}

// The count byte comes from the device: entries are never read past the answer's end.
TEST (DeviceList, ACountBeyondTheAnswerReadsOnlyWhatIsThere)
{
    auto answer = devicelist::writeAnswer (devicelist::kChordsetLayout, { { 1, 0, "One" }, { 2, 0, "Two" } }, {});
    // The count byte claims 200 entries, but only 28 bytes remain. That is the count byte plus one
    // 17-byte entry plus 10 bytes of the next, so just "One" is read.
    answer[0] = 200;
    answer.resize (1 + 17 + 10); // one whole entry and part of the next
    const auto read = devicelist::readEntries (devicelist::kChordsetLayout, answer.data(), answer.size());
    ASSERT_EQ (read.size(), 1u);
    EXPECT_EQ (read[0].name, "One");
    // A null buffer of size zero yields no entries.
    EXPECT_TRUE (devicelist::readEntries (devicelist::kChordsetLayout, nullptr, 0).empty());
}
