// JV1: sector n of cylinder c stands at byte (c * 10 + n) * 256 of the file; nothing else is in it.
#include <algorithm>
#include <stdexcept>
#include <string>

#include "source/disk/image_format.h"
#include "source/disk/image_loaders.h"
#include "source/source_error.h"

namespace vortlen::disk {
namespace {

constexpr std::size_t kSectorSize = 256;
constexpr int kSectorsPerTrack = 10;
constexpr std::size_t kMaxBytes = SectorMap::kMaxCylinders * kSectorsPerTrack * kSectorSize;
constexpr std::uint8_t kFormatFill = 0xE5;

std::uint8_t jv1_data_mark(int cylinder) {
    return cylinder == kJv1DirectoryCylinder ? kJv1DirectoryMark : kNormalDataMark;
}

void check_writable(int cylinder, const Sector& sector, const std::vector<bool>& seen) {
    const std::string where =
        "cylinder " + std::to_string(cylinder) + " sector " + std::to_string(sector.number);
    if (sector.density != Density::single || sector.data.size() != kSectorSize) {
        throw std::invalid_argument("JV1 holds 256-byte single-density sectors only (" + where +
                                    ")");
    }
    if (sector.number >= kSectorsPerTrack || seen[sector.number]) {
        throw std::invalid_argument("JV1 holds sectors 0 to 9 once a track (" + where + ")");
    }
    if (sector.id_cylinder != cylinder || sector.id_side != 0 || sector.crc_error ||
        sector.data_mark != jv1_data_mark(cylinder)) {
        throw std::invalid_argument("JV1 records no ID fields, CRC errors or data marks (" + where +
                                    ")");
    }
}

}  // namespace

// A JV1 image has no header, so only a DOS boot sector tells it from any other file: every
// Model I DOS begins its boot sector with 00h FEh (the ROM jumps into it; byte 2 names the
// directory cylinder).
bool looks_like_jv1(std::span<const std::uint8_t> image) {
    return !image.empty() && image.size() % kSectorSize == 0 && image.size() <= kMaxBytes &&
           image[0] == 0x00 && image[1] == 0xFE;
}

void load_jv1(SectorMap& map, std::span<const std::uint8_t> image) {
    if (image.empty() || image.size() % kSectorSize != 0) {
        throw SourceError("JV1 image whose length is not a whole number of 256-byte sectors");
    }
    if (image.size() > kMaxBytes) throw SourceError("JV1 image of more than 96 tracks");
    const std::size_t sectors = image.size() / kSectorSize;
    for (std::size_t index = 0; index < sectors; ++index) {
        const int cylinder = static_cast<int>(index / kSectorsPerTrack);
        Sector sector;
        sector.id_cylinder = static_cast<std::uint8_t>(cylinder);
        sector.number = static_cast<std::uint8_t>(index % kSectorsPerTrack);
        sector.data_mark = jv1_data_mark(cylinder);
        sector.data = image.subspan(index * kSectorSize, kSectorSize);
        map.add(cylinder, 0, sector);
    }
}

std::vector<std::uint8_t> write_jv1(const SectorMap& map) {
    if (map.sides() > 1) throw std::invalid_argument("JV1 holds one side only");
    std::vector<std::uint8_t> image;
    for (int cylinder = 0; cylinder < map.cylinders(); ++cylinder) {
        const std::span<const Sector> track = map.track(cylinder, 0);
        std::vector<bool> seen(kSectorsPerTrack, false);
        int last = cylinder + 1 < map.cylinders() ? kSectorsPerTrack - 1 : -1;
        for (const Sector& sector : track) {
            check_writable(cylinder, sector, seen);
            seen[sector.number] = true;
            if (sector.number > last) last = sector.number;
        }
        const std::size_t start = image.size();
        image.resize(start + static_cast<std::size_t>(last + 1) * kSectorSize, kFormatFill);
        for (const Sector& sector : track) {
            std::copy(
                sector.data.begin(), sector.data.end(),
                image.begin() + static_cast<std::ptrdiff_t>(start + sector.number * kSectorSize));
        }
    }
    return image;
}

}  // namespace vortlen::disk
