// JV3: a block of 2,901 three-byte sector headers (cylinder, sector number, flags) and a
// write-protect byte, 34 * 256 bytes in all, then the data of those sectors in the headers'
// order. When the first block's headers are all taken, a second block of the same shape follows
// the first block's data, and its sectors' data follows it.
//
// A header whose cylinder is FFh is free. A free header keeps the space its sector had (a
// reformatted track leaves its old sectors' data in place), so its size counts too; its size code
// is the used one with both bits inverted, which makes an all-FFh header a free 256-byte one. Free
// headers at the end of a block have no data in the file, which simply ends.
#include <algorithm>
#include <stdexcept>
#include <string>

#include "source/disk/image_format.h"
#include "source/disk/image_loaders.h"
#include "source/source_error.h"

namespace vortlen::disk {
namespace {

constexpr int kHeaders = 2901;
constexpr std::size_t kBlockBytes = 34 * 256;
constexpr std::size_t kWriteProtectAt = kHeaders * 3;
constexpr std::uint8_t kFree = 0xFF;
constexpr std::uint8_t kWritable = 0xFF;
constexpr std::uint8_t kProtected = 0x00;

// The flags byte.
constexpr std::uint8_t kDoubleDensity = 0x80;
constexpr std::uint8_t kMarkBits = 0x60;
constexpr std::uint8_t kSecondSide = 0x10;
constexpr std::uint8_t kCrcError = 0x08;
constexpr std::uint8_t kNonIbm = 0x04;  // a short sector some copy protections use
constexpr std::uint8_t kSizeBits = 0x03;

// The size code of a used header: 0 = 256, 1 = 128, 2 = 1024, 3 = 512 bytes.
constexpr int kUsedSizes[4] = {256, 128, 1024, 512};

struct Header {
    std::uint8_t cylinder;
    std::uint8_t number;
    std::uint8_t flags;

    bool free() const { return cylinder == kFree; }
    std::size_t size() const {
        const int code = flags & kSizeBits;
        return static_cast<std::size_t>(kUsedSizes[free() ? code ^ kSizeBits : code]);
    }
};

Header header_at(std::span<const std::uint8_t> image, std::size_t block, int index) {
    const std::size_t at = block + static_cast<std::size_t>(index) * 3;
    return {image[at], image[at + 1], image[at + 2]};
}

// Single density records four marks in the two bits, double density two (its bit 40h unused).
std::uint8_t data_mark_of(std::uint8_t flags) {
    const int bits = (flags & kMarkBits) >> 5;
    if ((flags & kDoubleDensity) != 0) return (bits & 1) != 0 ? 0xF8 : 0xFB;
    return static_cast<std::uint8_t>(0xFB - bits);
}

int mark_bits_of(const Sector& sector) {
    if (sector.density == Density::double_) {
        if (sector.data_mark == 0xFB) return 0;
        if (sector.data_mark == 0xF8) return 1;
    } else if (sector.data_mark >= 0xF8 && sector.data_mark <= 0xFB) {
        return 0xFB - sector.data_mark;
    }
    return -1;
}

// Adds the sectors of the block whose headers start at `block`; returns where its data ends.
std::size_t load_block(SectorMap& map, std::span<const std::uint8_t> image, std::size_t block) {
    std::size_t data = block + kBlockBytes;
    for (int index = 0; index < kHeaders; ++index) {
        const Header header = header_at(image, block, index);
        const std::size_t size = header.size();
        if (!header.free()) {
            if (header.cylinder >= SectorMap::kMaxCylinders) {
                throw SourceError("JV3 image with a sector on cylinder " +
                                  std::to_string(header.cylinder));
            }
            // A sector cut off by the end of the file is missing, as is a short non-IBM one,
            // which no ordinary read finds.
            if (data + size <= image.size() && (header.flags & kNonIbm) == 0) {
                Sector sector;
                sector.id_cylinder = header.cylinder;
                sector.id_side = (header.flags & kSecondSide) != 0 ? 1 : 0;
                sector.number = header.number;
                sector.density =
                    (header.flags & kDoubleDensity) != 0 ? Density::double_ : Density::single;
                sector.data_mark = data_mark_of(header.flags);
                sector.crc_error = (header.flags & kCrcError) != 0;
                sector.data = image.subspan(data, size);
                map.add(header.cylinder, sector.id_side, sector);
            }
        }
        data += size;
    }
    return data;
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
        if (sector.density == Density::double_) flags |= kDoubleDensity;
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

// The write-protect byte is FFh or 00h; every used header names a cylinder the program reads;
// and the file holds the data of every used sector of the first block.
bool looks_like_jv3(std::span<const std::uint8_t> image) {
    if (image.size() < kBlockBytes) return false;
    const std::uint8_t protect = image[kWriteProtectAt];
    if (protect != kWritable && protect != kProtected) return false;
    std::size_t data = kBlockBytes;
    std::size_t used_end = 0;
    for (int index = 0; index < kHeaders; ++index) {
        const Header header = header_at(image, 0, index);
        data += header.size();
        if (header.free()) continue;
        if (header.cylinder >= SectorMap::kMaxCylinders) return false;
        used_end = data;
    }
    return used_end != 0 && used_end <= image.size();
}

void load_jv3(SectorMap& map, std::span<const std::uint8_t> image) {
    if (image.size() < kBlockBytes) throw SourceError("JV3 image cut short in its header block");
    const std::size_t second = load_block(map, image, 0);
    if (second + kBlockBytes <= image.size()) load_block(map, image, second);
}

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
