// The CRC the floppy disk controller writes after every ID field and data field: CRC-16 with the
// polynomial x^16 + x^12 + x^5 + 1, most significant bit first, preset to FFFFh. In double
// density the three A1h sync bytes before the address mark count too, so a double-density field
// starts from the value the preset has after them.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

namespace vortlen::disk {

inline constexpr std::uint16_t kCrcPreset = 0xFFFF;
inline constexpr std::uint16_t kCrcAfterSync = 0xCDB4;  // the preset after A1h A1h A1h

namespace crc_detail {
// kTables[k][x]: the CRC, from 0, of the byte x followed by k zero bytes. The CRC is linear, so
// eight bytes at a time are the XOR of eight look-ups, the register folded into the first two.
constexpr std::array<std::array<std::uint16_t, 256>, 8> make_tables() {
    std::array<std::array<std::uint16_t, 256>, 8> tables{};
    for (unsigned byte = 0; byte < 256; ++byte) {
        unsigned value = byte << 8;
        for (int bit = 0; bit < 8; ++bit) {
            value = (value & 0x8000) != 0 ? (value << 1) ^ 0x1021 : value << 1;
        }
        tables[0][byte] = static_cast<std::uint16_t>(value);
    }
    for (std::size_t k = 1; k < 8; ++k) {
        for (unsigned byte = 0; byte < 256; ++byte) {
            const std::uint16_t previous = tables[k - 1][byte];
            tables[k][byte] =
                static_cast<std::uint16_t>((previous << 8) ^ tables[0][previous >> 8]);
        }
    }
    return tables;
}
inline constexpr std::array<std::array<std::uint16_t, 256>, 8> kTables = make_tables();
}  // namespace crc_detail

constexpr std::uint16_t crc16(std::uint16_t crc, std::uint8_t byte) {
    return static_cast<std::uint16_t>((crc << 8) ^
                                      crc_detail::kTables[0][((crc >> 8) ^ byte) & 0xFF]);
}

constexpr std::uint16_t crc16(std::uint16_t crc, std::span<const std::uint8_t> bytes) {
    const auto& t = crc_detail::kTables;
    std::size_t i = 0;
    for (; i + 8 <= bytes.size(); i += 8) {
        crc = static_cast<std::uint16_t>(
            t[7][bytes[i] ^ (crc >> 8)] ^ t[6][bytes[i + 1] ^ (crc & 0xFF)] ^ t[5][bytes[i + 2]] ^
            t[4][bytes[i + 3]] ^ t[3][bytes[i + 4]] ^ t[2][bytes[i + 5]] ^ t[1][bytes[i + 6]] ^
            t[0][bytes[i + 7]]);
    }
    for (; i < bytes.size(); ++i) crc = crc16(crc, bytes[i]);
    return crc;
}

}  // namespace vortlen::disk
