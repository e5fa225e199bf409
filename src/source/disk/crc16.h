// The CRC the floppy disk controller writes after every ID field and data field: CRC-16 with the
// polynomial x^16 + x^12 + x^5 + 1, most significant bit first, preset to FFFFh. In double
// density the three A1h sync bytes before the address mark count too, so a double-density field
// starts from the value the preset has after them.
#pragma once

#include <array>
#include <cstdint>
#include <span>

namespace vortlen::disk {

inline constexpr std::uint16_t kCrcPreset = 0xFFFF;
inline constexpr std::uint16_t kCrcAfterSync = 0xCDB4;  // the preset after A1h A1h A1h

namespace crc_detail {
constexpr std::array<std::uint16_t, 256> make_table() {
    std::array<std::uint16_t, 256> table{};
    for (unsigned byte = 0; byte < 256; ++byte) {
        unsigned value = byte << 8;
        for (int bit = 0; bit < 8; ++bit) {
            value = (value & 0x8000) != 0 ? (value << 1) ^ 0x1021 : value << 1;
        }
        table[byte] = static_cast<std::uint16_t>(value);
    }
    return table;
}
inline constexpr std::array<std::uint16_t, 256> kTable = make_table();
}  // namespace crc_detail

constexpr std::uint16_t crc16(std::uint16_t crc, std::uint8_t byte) {
    return static_cast<std::uint16_t>((crc << 8) ^ crc_detail::kTable[((crc >> 8) ^ byte) & 0xFF]);
}

constexpr std::uint16_t crc16(std::uint16_t crc, std::span<const std::uint8_t> bytes) {
    for (const std::uint8_t byte : bytes) crc = crc16(crc, byte);
    return crc;
}

}  // namespace vortlen::disk
