// Writes a sector map as a JV1 image (source/disk/jv1_image.cpp): its sectors in the order of
// their places, a missing one as freshly formatted.
#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

#include "source/disk/image_format.h"
#include "source/disk/image_layouts.h"
#include "source/disk/write/image_writers.h"

namespace vortlen::disk {
namespace {

using namespace jv1;

void check_writable(int cylinder, const Sector& sector, const std::vector<bool>& seen) {
    const std::string where =
        "cylinder " + std::to_string(cylinder) + " sector " + std::to_string(sector.number);
    if (sector.density != Density::kSingle || sector.data.size() != kSectorSize) {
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
