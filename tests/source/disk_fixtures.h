// Helpers for the tests of the disk file systems: files with recognisable bytes, reading a file
// whole, and copies of a sector map with damage done to it.
#pragma once

#include <cerrno>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "console/byte_source.h"
#include "source/disk/sector_map.h"

namespace vortlen::disk::testing {

// `size` bytes that differ from sector to sector and file to file.
inline std::vector<std::uint8_t> patterned(std::size_t size, unsigned seed) {
    std::vector<std::uint8_t> bytes(size);
    for (std::size_t index = 0; index < size; ++index) {
        bytes[index] = static_cast<std::uint8_t>((index * 7 + index / 256 * 13 + seed * 31) & 0xFF);
    }
    return bytes;
}

struct ReadResult {
    std::vector<std::uint8_t> bytes;  // what the reads gave before the end or the failure
    ssize_t failure = 0;              // the negative result that stopped the reading, or 0
};

// Reads in blocks of 128 bytes, as the file services do.
inline ReadResult read_whole(ByteSource& source) {
    ReadResult result;
    std::uint8_t block[128];
    for (;;) {
        const ssize_t got = source.read(block, sizeof block);
        if (got < 0) {
            result.failure = got;
            return result;
        }
        result.bytes.insert(result.bytes.end(), block, block + got);
        if (got < static_cast<ssize_t>(sizeof block)) return result;
    }
}

// What a copy may do to one sector: change its bytes or flags, or return false to leave it out.
using SectorChange =
    std::function<bool(int cylinder, int side, Sector& sector, std::vector<std::uint8_t>& bytes)>;

inline SectorMap changed_copy(const SectorMap& map, const SectorChange& change) {
    SectorMap copy;
    for (int cylinder = 0; cylinder < map.cylinders(); ++cylinder) {
        for (int side = 0; side < map.sides(); ++side) {
            for (const Sector& original : map.track(cylinder, side)) {
                Sector sector = original;
                std::vector<std::uint8_t> bytes(original.data.begin(), original.data.end());
                if (!change(cylinder, side, sector, bytes)) continue;
                sector.data = copy.keep(std::move(bytes));
                copy.add(cylinder, side, sector);
            }
        }
    }
    return copy;
}

}  // namespace vortlen::disk::testing
