#pragma once
// The 1024-byte packet carried in every report, shared by the engine and the
// simulated device. Multi-byte fields are little-endian; unlisted bytes are zero.
#include <array>
#include <cstddef>
#include <cstdint>

namespace hidpacket
{
constexpr std::size_t kReadLength = 1024;    ///< one packet
constexpr std::size_t kReportLength = 1025;  ///< report ID 0x00 + packet
constexpr std::size_t kDataPerPacket = 1020; ///< payload of one data packet
constexpr std::size_t kDataOffset = 4;

enum Command : std::uint8_t
{
    kPacketStart = 0xA0,
    kPacketData = 0xA1,
    kPacketStartAck = 0xA8,
    kPacketDataAck = 0xA9,
    kPacketComplete = 0xAE,
    kPacketError = 0xAF
};

using Packet = std::array<std::uint8_t, kReadLength>;

inline std::uint8_t command (const std::uint8_t* p) noexcept { return p[0]; }
inline std::uint8_t dataType (const std::uint8_t* p) noexcept { return p[1]; }
inline std::uint16_t blockNumber (const std::uint8_t* p) noexcept
{
    return static_cast<std::uint16_t> (p[2] | (p[3] << 8));
}
inline std::uint32_t totalLength (const std::uint8_t* p) noexcept
{
    return static_cast<std::uint32_t> (p[4]) | (static_cast<std::uint32_t> (p[5]) << 8)
           | (static_cast<std::uint32_t> (p[6]) << 16) | (static_cast<std::uint32_t> (p[7]) << 24);
}
inline std::uint16_t crc (const std::uint8_t* p) noexcept
{
    return static_cast<std::uint16_t> (p[8] | (p[9] << 8));
}

/** Clears the packet and writes command, data type and block number. */
inline void setHeader (std::uint8_t* p, std::uint8_t cmd, std::uint8_t type, std::uint16_t block) noexcept
{
    for (std::size_t i = 0; i < kReadLength; ++i)
        p[i] = 0;
    p[0] = cmd;
    p[1] = type;
    p[2] = static_cast<std::uint8_t> (block & 0xFF);
    p[3] = static_cast<std::uint8_t> (block >> 8);
}

/** A start packet: block 0, the block's total length and CRC. */
inline void setStart (std::uint8_t* p, std::uint8_t type, std::uint32_t length, std::uint16_t blockCrc) noexcept
{
    setHeader (p, kPacketStart, type, 0);
    for (int i = 0; i < 4; ++i)
        p[4 + i] = static_cast<std::uint8_t> (length >> (8 * i));
    p[8] = static_cast<std::uint8_t> (blockCrc & 0xFF);
    p[9] = static_cast<std::uint8_t> (blockCrc >> 8);
}
} // namespace hidpacket
