// JV3: a block of 2,901 three-byte sector headers (cylinder, sector number, flags) and a
// write-protect byte, 34 * 256 bytes in all, then the data of those sectors in the headers'
// order. When the first block's headers are all taken, a second block of the same shape follows
// the first block's data, and its sectors' data follows it.
//
// A header whose cylinder is FFh is free. A free header keeps the space its sector had (a
// reformatted track leaves its old sectors' data in place), so its size counts too; its size code
// is the used one with both bits inverted, which makes an all-FFh header a free 256-byte one. Free
// headers at the end of a block have no data in the file, which simply ends. A used sector
// whose data the file ends before is missing: the others are read, and the map notes it. So is a
// file that goes on past the first block's data but ends inside the second block's headers: the
// sectors those headers name are missing, whichever of them the file still names.
#include <bitset>
#include <string>

#include "source/disk/image_format.h"
#include "source/disk/image_layouts.h"
#include "source/disk/image_loaders.h"
#include "source/disk/track_damage.h"
#include "source/source_error.h"

namespace vortlen::disk {
namespace {

using namespace jv3;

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

// The used sectors whose data lies past the file's end.
struct Missing {
    int count = 0;
    Header first{};

    std::string first_words() const {
        return "cylinder " + std::to_string(first.cylinder) + " side " +
               std::to_string((first.flags & kSecondSide) != 0 ? 1 : 0) + " sector " +
               std::to_string(first.number);
    }

    std::string words() const {
        if (count == 1) return first_words() + " is missing";
        return std::to_string(count) + " sectors are missing, from " + first_words() + " on";
    }

    // For a second header block the file ends inside: its whole headers counted, their first
    // used one named.
    std::string cut_block_words() const {
        const std::string block = "the sectors of the second header block are missing";
        return count == 0 ? block : block + ", from " + first_words() + " on";
    }
};

// The used sectors named by the whole headers of a block the file ends inside.
Missing cut_block(std::span<const std::uint8_t> image, std::size_t block) {
    Missing missing;
    const auto whole = static_cast<int>((image.size() - block) / 3);
    for (int index = 0; index < whole && index < kHeaders; ++index) {
        const Header header = header_at(image, block, index);
        if (!header.free() && missing.count++ == 0) missing.first = header;
    }
    return missing;
}

// Adds the sectors of the block whose headers start at `block`; returns where its data ends.
std::size_t load_block(SectorMap& map, std::span<const std::uint8_t> image, std::size_t block,
                       Missing& missing) {
    std::size_t data = block + kBlockBytes;
    for (int index = 0; index < kHeaders; ++index) {
        const Header header = header_at(image, block, index);
        const std::size_t size = header.size();
        if (!header.free()) {
            if (header.cylinder >= SectorMap::kMaxCylinders) {
                throw SourceError("JV3 image with a sector on cylinder " +
                                  std::to_string(header.cylinder));
            }
            if (data + size > image.size()) {
                if (missing.count++ == 0) missing.first = header;
            } else if ((header.flags & kNonIbm) == 0) {
                // A short non-IBM sector is left out: no ordinary read finds it.
                Sector sector;
                sector.id_cylinder = header.cylinder;
                sector.id_side = (header.flags & kSecondSide) != 0 ? 1 : 0;
                sector.number = header.number;
                sector.density =
                    (header.flags & kDoubleDensity) != 0 ? Density::kDouble : Density::kSingle;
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

// The same header block, its data cut short: the file ends before the data of its used sectors.
// So that a file of other bytes is not taken for one, its used headers must name no sector twice
// and at least one header must be free, as a DOS's image leaves them.
bool looks_like_cut_jv3(std::span<const std::uint8_t> image) {
    if (image.size() < kBlockBytes) return false;
    const std::uint8_t protect = image[kWriteProtectAt];
    if (protect != kWritable && protect != kProtected) return false;
    std::bitset<SectorMap::kMaxCylinders * 2 * 256> named;
    bool any_free = false;
    bool any_used = false;
    for (int index = 0; index < kHeaders; ++index) {
        const Header header = header_at(image, 0, index);
        if (header.free()) {
            any_free = true;
            continue;
        }
        if (header.cylinder >= SectorMap::kMaxCylinders) return false;
        const int side = (header.flags & kSecondSide) != 0 ? 1 : 0;
        const std::size_t id =
            (static_cast<std::size_t>(header.cylinder) * 2 + static_cast<std::size_t>(side)) * 256 +
            header.number;
        if (named.test(id)) return false;
        named.set(id);
        any_used = true;
    }
    return any_used && any_free;
}

void load_jv3(SectorMap& map, std::span<const std::uint8_t> image) {
    if (image.size() < kBlockBytes) throw SourceError("JV3 image cut short in its header block");
    Missing missing;
    const std::size_t second = load_block(map, image, 0, missing);
    if (second + kBlockBytes <= image.size()) {
        load_block(map, image, second, missing);
    } else if (second < image.size()) {
        map.note_damage(cut_short_words("JV3", image.size()) + ": " +
                        cut_block(image, second).cut_block_words());
        return;
    }
    if (missing.count > 0) {
        map.note_damage(cut_short_words("JV3", image.size()) + ": " + missing.words());
    }
}

}  // namespace vortlen::disk
