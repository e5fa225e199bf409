// The loader and the content test of each image format (the format's own .cpp file). A loader
// adds the sectors of `image` to `map`, which already keeps those bytes alive.
#pragma once

#include <cstdint>
#include <span>

#include "source/disk/sector_map.h"

namespace vortlen::disk {

bool looks_like_jv1(std::span<const std::uint8_t> image);
bool looks_like_jv3(std::span<const std::uint8_t> image);
bool looks_like_dmk(std::span<const std::uint8_t> image);

void load_jv1(SectorMap& map, std::span<const std::uint8_t> image);
void load_jv3(SectorMap& map, std::span<const std::uint8_t> image);
void load_dmk(SectorMap& map, std::span<const std::uint8_t> image);

// 128 << code: the four sector sizes of the ID field's size code (0 to 3).
constexpr int sector_size_of_code(int code) { return 128 << code; }
// The size code of a 128-, 256-, 512- or 1024-byte sector; -1 for any other length.
constexpr int size_code_of(std::size_t size) {
    for (int code = 0; code < 4; ++code) {
        if (size == static_cast<std::size_t>(sector_size_of_code(code))) return code;
    }
    return -1;
}

}  // namespace vortlen::disk
