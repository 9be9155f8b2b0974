// Decoding and encoding the pattern block exchanged with the device.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "pattern/model/DeviceModel.h"
#include "pattern/model/ModelDefaults.h"
#include "pattern/model/PatternTransferBlock.h"

using namespace pattern;

namespace
{
/** A received block with every used byte set to something that differs from the defaults. */
std::vector<std::uint8_t> makeReceivedBlock (std::uint16_t version = kPatternVersion)
{
    // The block is laid out as follows. The version is low byte first in bytes 0 and 1, and 128
    // steps of 24 bytes start at byte 4. The length is at 3076, the tempo high byte first at 3078
    // and 3079, and parameter bytes run from 3080 to 3096. Bytes 2, 3, 3077 and each step's last
    // byte stay zero.
    std::vector<std::uint8_t> block (kReceivedPatternBlockSize, 0);
    block[0] = (std::uint8_t) (version & 0xFF);
    block[1] = (std::uint8_t) (version >> 8);
    // A fixed seed gives the same step bytes on every run.
    juce::Random random (4711);
    for (std::size_t k = 0; k < 128; ++k)
    {
        auto* step = block.data() + 4 + 24 * k;
        for (int i = 0; i < 22; ++i)
            step[i] = (std::uint8_t) random.nextInt (256);
        // Only the low seven bits of the flags byte are taken on decoding, so it is kept below 128
        // for the round trip to match.
        step[22] = (std::uint8_t) random.nextInt (128);
    }
    block[3076] = 5;
    block[3077] = 0;
    block[3078] = 0x02;   // 0x02EE = 750
    block[3079] = 0xEE;
    for (std::size_t i = 3080; i <= 3096; ++i)
        block[i] = (std::uint8_t) (i - 3070);
    return block;
}

class PatternTransferBlockTest : public ::testing::Test
{
protected:
    // Each test starts from the engine defaults, so the device model is in a known state before
    // decoding.
    void SetUp() override { applyEngineDefaults(); }
    PatternRecord record = makeDefaultPattern();
};
} // namespace

TEST_F (PatternTransferBlockTest, EncodingADecodedBlockReproducesIt)
{
    const auto received = makeReceivedBlock();
    ASSERT_EQ (decodePatternTransferBlock (received.data(), received.size(), record), kDecodeOk);

    const auto sent = encodePatternTransferBlock (record);
    ASSERT_EQ (sent.getSize(), kSentPatternBlockSize);
    const auto* bytes = static_cast<const std::uint8_t*> (sent.getData());

    // Everything up to the length byte comes back as received. Bytes 3077 to 3079, which held the
    // tempo, are zero in the sent block, and the bytes after 3096 are zeros up to the sent size.
    EXPECT_EQ (std::memcmp (bytes, received.data(), 3077), 0);
    EXPECT_EQ (std::memcmp (bytes + 3080, received.data() + 3080, 17), 0);
    for (std::size_t i : { 3077u, 3078u, 3079u })
        EXPECT_EQ (bytes[i], 0) << i;
    for (std::size_t i = 3097; i < kSentPatternBlockSize; ++i)
        ASSERT_EQ (bytes[i], 0) << i;

    EXPECT_EQ (record.length, 5);
    EXPECT_EQ (record.direction, 3094u - 3070u);
    EXPECT_EQ (record.arpRate, 3083u - 3070u);
    EXPECT_EQ (deviceModel().tracks[0].header.voiceMode, 0);
    // The tempo lands in the device model, not in the pattern record.
    EXPECT_EQ (deviceModel().globals.tempo, 750);
}

TEST_F (PatternTransferBlockTest, OtherVersionsAreRefusedAndTheModelIsLeftAlone)
{
    const struct { std::uint16_t version; DecodeResult expected; } cases[] = {
        { 0x9FFF, kDecodeOlderVersion },
        { 0x0000, kDecodeOlderVersion },
        { 0xA001, kDecodeNewerVersion },
        { 0xFFFF, kDecodeNewerVersion },
    };
    for (const auto& c : cases)
    {
        const auto received = makeReceivedBlock (c.version);
        // A byte copy of the whole model shows that a refused block changes nothing in it.
        std::vector<unsigned char> modelBefore (sizeof (DeviceModel));
        std::memcpy (modelBefore.data(), &deviceModel(), sizeof (DeviceModel));
        auto target = makeDefaultPattern();

        EXPECT_EQ (decodePatternTransferBlock (received.data(), received.size(), target), c.expected);
        EXPECT_EQ (std::memcmp (modelBefore.data(), &deviceModel(), sizeof (DeviceModel)), 0);
        // The record keeps the refused version but nothing else: once the version is set back, it
        // encodes exactly like a default pattern.
        EXPECT_EQ (target.version, c.version);
        target.version = kPatternVersion;
        EXPECT_EQ (encodePatternTransferBlock (target), encodePatternTransferBlock (makeDefaultPattern()));
    }
}

TEST_F (PatternTransferBlockTest, TempoIsClampedIntoTheDeviceRange)
{
    // Each pair gives the received tempo and the expected one: anything below 300 becomes 300 and
    // anything above 3000 becomes 3000.
    const int cases[][2] = { { 100, 300 }, { 0, 300 }, { 300, 300 }, { 1200, 1200 }, { 3000, 3000 }, { 4000, 3000 }, { 0xFFFF, 3000 } };
    for (const auto& c : cases)
    {
        auto received = makeReceivedBlock();
        // Written high byte first, as the block stores it.
        received[3078] = (std::uint8_t) (c[0] >> 8);
        received[3079] = (std::uint8_t) (c[0] & 0xFF);
        ASSERT_EQ (decodePatternTransferBlock (received.data(), received.size(), record), kDecodeOk);
        EXPECT_EQ (deviceModel().globals.tempo, c[1]) << c[0];
    }
}

TEST_F (PatternTransferBlockTest, FlagsByteReplacesOnlyTheLowSevenBits)
{
    auto received = makeReceivedBlock();
    received[4 + 22] = 0xFF;
    record.steps[0][0].flags = 0xABCD0000u;
    ASSERT_EQ (decodePatternTransferBlock (received.data(), received.size(), record), kDecodeOk);
    // The byte 0xFF contributes only 0x7F, and the upper bits 0xABCD0000 set beforehand survive.
    EXPECT_EQ (record.steps[0][0].flags, 0xABCD007Fu);
}

TEST_F (PatternTransferBlockTest, LengthOutsideOneToEightIsClamped)
{
    // Each pair gives the received length and the expected one: 0 becomes 1, and anything above 8
    // becomes 8.
    const int cases[][2] = { { 0, 1 }, { 1, 1 }, { 8, 8 }, { 9, 8 }, { 255, 8 } };
    for (const auto& c : cases)
    {
        auto received = makeReceivedBlock();
        received[3076] = (std::uint8_t) c[0];
        ASSERT_EQ (decodePatternTransferBlock (received.data(), received.size(), record), kDecodeOk);
        EXPECT_EQ (record.length, c[1]) << c[0];
    }
}

TEST_F (PatternTransferBlockTest, ShortBlocksAreNotRead)
{
    const auto received = makeReceivedBlock();
    // A block of 3099 bytes is refused as too short, and so is a null pointer even with a size of
    // 3100. The record's length is still 1 afterwards.
    EXPECT_EQ (decodePatternTransferBlock (received.data(), 3099, record), kDecodeTooShort);
    EXPECT_EQ (decodePatternTransferBlock (nullptr, 3100, record), kDecodeTooShort);
    EXPECT_EQ (record.length, 1);
}
