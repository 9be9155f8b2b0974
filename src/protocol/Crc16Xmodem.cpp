/*
 * Computes CRC-16/XMODEM over a byte range through a 256-entry table built on the first call, so
 * each byte costs one lookup instead of eight shift steps.
 */
#include "Crc16Xmodem.h"

#include <array>

namespace
{
    // Table form of the bit-by-bit register: one step per byte instead of eight.
    std::array<std::uint16_t, 256> makeTable() noexcept
    {
        std::array<std::uint16_t, 256> table {};
        for (unsigned n = 0; n < 256; ++n)
        {
            // The byte enters the register's top half and is shifted eight times. The cast keeps
            // only the low 16 bits, dropping what was shifted past them.
            unsigned value = n << 8;
            for (int bit = 0; bit < 8; ++bit)
                value = (value & 0x8000u) != 0 ? (value << 1) ^ 0x1021u : value << 1;
            table[n] = static_cast<std::uint16_t> (value);
        }
        return table;
    }
} // namespace

std::uint16_t crc16Xmodem (const std::uint8_t* bytes, std::size_t count) noexcept
{
    static const auto table = makeTable();
    std::uint16_t crc = 0;
    for (std::size_t i = 0; i < count; ++i)
        crc = static_cast<std::uint16_t> ((crc << 8) ^ table[((crc >> 8) ^ bytes[i]) & 0xFF]);
    return crc;
}
