#pragma once
// CRC-16/XMODEM (polynomial 0x1021, initial 0, no reflection, no final XOR): the
// check value of a whole transferred block. Pure function, any thread.
#include <cstddef>
#include <cstdint>

std::uint16_t crc16Xmodem (const std::uint8_t* bytes, std::size_t count) noexcept;
