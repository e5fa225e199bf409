// The byte layouts of the three image formats: what their loaders read and their writers
// (source/disk/write) write. Each format's own file says what the fields mean.
#pragma once

#include <cstddef>
#include <cstdint>

#include "source/disk/sector_map.h"

namespace vortlen::disk {

// 128 << code: the four sector sizes of the ID field's size code (0 to 3).
constexpr int sector_size_of_code(int code) { return 128 << code; }
// The size code of a 128-, 256-, 512- or 1024-byte sector; -1 for any other length.
constexpr int size_code_of(std::size_t size) {
    for (int code = 0; code < 4; ++code) {
        if (size == static_cast<std::size_t>(sector_size_of_code(code))) return code;
    }
    return -1;
}

// The data marks a floppy controller writes: F8h to FBh.
constexpr bool is_data_mark(std::uint8_t byte) { return byte >= 0xF8 && byte <= 0xFB; }

namespace jv1 {
inline constexpr std::size_t kSectorSize = 256;
inline constexpr int kSectorsPerTrack = 10;
inline constexpr std::size_t kMaxBytes = SectorMap::kMaxCylinders * kSectorsPerTrack * kSectorSize;
inline constexpr std::uint8_t kFormatFill = 0xE5;
}  // namespace jv1

namespace jv3 {
inline constexpr int kHeaders = 2901;
inline constexpr std::size_t kBlockBytes = 34 * 256;
inline constexpr std::size_t kWriteProtectAt = kHeaders * 3;
inline constexpr std::uint8_t kFree = 0xFF;
inline constexpr std::uint8_t kWritable = 0xFF;
inline constexpr std::uint8_t kProtected = 0x00;
// The flags byte.
inline constexpr std::uint8_t kDoubleDensity = 0x80;
inline constexpr std::uint8_t kMarkBits = 0x60;
inline constexpr std::uint8_t kSecondSide = 0x10;
inline constexpr std::uint8_t kCrcError = 0x08;
inline constexpr std::uint8_t kNonIbm = 0x04;  // a short sector some copy protections use
inline constexpr std::uint8_t kSizeBits = 0x03;
}  // namespace jv3

namespace dmk {
inline constexpr std::size_t kHeaderBytes = 16;
inline constexpr std::size_t kTableBytes = 128;
inline constexpr int kPointers = 64;
inline constexpr std::size_t kMaxTrackLength = 0x4000;  // what a pointer's 14 bits address
inline constexpr std::uint8_t kOneSide = 0x10;
inline constexpr std::uint8_t kSingleDensityOnce = 0x40;
inline constexpr std::uint8_t kEveryDensityOnce = 0x80;
inline constexpr std::uint16_t kDoubleDensityPointer = 0x8000;
inline constexpr std::uint16_t kOffsetBits = 0x3FFF;
inline constexpr std::uint8_t kIdMark = 0xFE;
inline constexpr std::uint8_t kSync = 0xA1;
}  // namespace dmk

}  // namespace vortlen::disk
