// Writes a sector map as a JV3 image (source/disk/jv3_image.cpp): a block of headers and the
// sectors' data, and a second block when the first one's headers are all taken.
#include <algorithm>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

#include "source/disk/image_layouts.h"
#include "source/disk/write/image_writers.h"

namespace vortlen::disk {
namespace {

using namespace jv3;

int mark_bits_of(const Sector& sector) {
    if (sector.density == Density::kDouble) {
        if (sector.data_mark == 0xFB) return 0;
        if (sector.data_mark == 0xF8) return 1;
    } else if (sector.data_mark >= 0xF8 && sector.data_mark <= 0xFB) {
        return 0xFB - sector.data_mark;
    }
    return -1;
}

void append_block(std::vector<std::uint8_t>& image, std::span<const Sector* const> sectors,
                  std::uint8_t last_byte) {
    const std::size_t block = image.size();
    image.resize(block + kBlockBytes, kFree);
    image[block + kWriteProtectAt] = last_byte;
    for (std::size_t index = 0; index < sectors.size(); ++index) {
        const Sector& sector = *sectors[index];
        // The used size code swaps the ID field's codes pairwise: 128 <-> 256, 512 <-> 1024.
        const int used_code = size_code_of(sector.data.size()) ^ 1;
        std::uint8_t flags = static_cast<std::uint8_t>(used_code | (mark_bits_of(sector) << 5));
        if (sector.density == Density::kDouble) flags |= kDoubleDensity;
        if (sector.id_side != 0) flags |= kSecondSide;
        if (sector.crc_error) flags |= kCrcError;
        std::uint8_t* const header = &image[block + index * 3];
        header[0] = sector.id_cylinder;
        header[1] = sector.number;
        header[2] = flags;
    }
    for (const Sector* sector : sectors) {
        image.insert(image.end(), sector->data.begin(), sector->data.end());
    }
}

void check_writable(int cylinder, int side, const Sector& sector) {
    const std::string where = "cylinder " + std::to_string(cylinder) + " side " +
                              std::to_string(side) + " sector " + std::to_string(sector.number);
    if (sector.id_cylinder != cylinder || sector.id_side != side) {
        throw std::invalid_argument("JV3 records a sector's ID as its place (" + where + ")");
    }
    if (size_code_of(sector.data.size()) < 0) {
        throw std::invalid_argument("JV3 holds 128, 256, 512 and 1024-byte sectors (" + where +
                                    ")");
    }
    if (mark_bits_of(sector) < 0) {
        throw std::invalid_argument("JV3 has no code for the data mark of " + where);
    }
}

}  // namespace

std::vector<std::uint8_t> write_jv3(const SectorMap& map, const Jv3Options& options) {
    std::vector<const Sector*> sectors;
    for (int cylinder = 0; cylinder < map.cylinders(); ++cylinder) {
        for (int side = 0; side < map.sides(); ++side) {
            for (const Sector& sector : map.track(cylinder, side)) {
                check_writable(cylinder, side, sector);
                sectors.push_back(&sector);
            }
        }
    }
    if (sectors.size() > 2 * static_cast<std::size_t>(kHeaders)) {
        throw std::invalid_argument("JV3 holds at most 5,802 sectors");
    }
    std::vector<std::uint8_t> image;
    const std::span<const Sector* const> all(sectors);
    const std::size_t first = std::min(all.size(), static_cast<std::size_t>(kHeaders));
    append_block(image, all.first(first), options.write_protected ? kProtected : kWritable);
    if (all.size() > first) append_block(image, all.subspan(first), kFree);
    return image;
}

}  // namespace vortlen::disk
