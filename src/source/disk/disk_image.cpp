#include "source/disk/disk_image.h"

#include <algorithm>
#include <string>
#include <vector>

#include "source/disk/disk_source.h"
#include "source/disk/image_format.h"
#include "source/source_error.h"
#include "source/source_limits.h"

namespace vortlen {

namespace {

bool all_zero(std::span<const std::uint8_t> bytes) {
    return std::all_of(bytes.begin(), bytes.end(), [](std::uint8_t byte) { return byte == 0; });
}

// True when the map holds sectors and every one of them holds only zero bytes: a disk nothing
// was ever written on, or one erased.
bool every_sector_zero(const disk::SectorMap& map) {
    bool any = false;
    for (int cylinder = 0; cylinder < map.cylinders(); ++cylinder) {
        for (int side = 0; side < std::max(map.sides(), 1); ++side) {
            for (const disk::Sector& sector : map.track(cylinder, side)) {
                if (!all_zero(sector.data)) return false;
                any = true;
            }
        }
    }
    return any;
}

}  // namespace

bool is_zero_filled(std::span<const std::uint8_t> bytes) { return !bytes.empty() && all_zero(bytes); }

std::string zero_filled_words(std::uint64_t size) {
    return "zero-filled: all " + std::to_string(size) + " bytes are 0, no disk image";
}

bool looks_like_disk_image(std::span<const std::uint8_t> image) {
    return image.size() <= kMaxImageBytes && disk::detect_image_format(image).has_value();
}

std::unique_ptr<IssueSource> open_disk_image(std::span<const std::uint8_t> image,
                                             std::shared_ptr<const void> owner) {
    if (image.size() > kMaxImageBytes) {
        throw SourceError("larger than any disk image (" + std::to_string(kMaxImageBytes / kMiB) +
                          " MiB)");
    }
    // A file of nothing but zero bytes is said to be that, not taken for an image whose
    // directory is missing.
    if (is_zero_filled(image)) throw SourceError(zero_filled_words(image.size()));
    const auto format = disk::detect_image_format(image);
    if (!format) throw SourceError("not a TRS-80 disk image");
    // The owner is kept here too: the image is read again below where the map is gone.
    disk::SectorMap map = disk::load_image(image, owner, *format);
    // An image cut short whose directory cannot be read is refused as cut short first: that is
    // why its directory is not there.
    const std::vector<std::string> damage = map.damage();
    try {
        return std::make_unique<disk::DiskSource>(std::move(map));
    } catch (const SourceError& error) {
        // Read again only on the way out: an image of blank sectors is said to be blank.
        if (every_sector_zero(disk::load_image(image, nullptr, *format))) {
            throw SourceError("every sector is zero-filled: a blank disk, no files");
        }
        if (damage.empty()) throw;
        throw SourceError(damage.front() + "; " + error.what());
    }
}

std::unique_ptr<IssueSource> open_disk_image(std::vector<std::uint8_t> image) {
    auto kept = std::make_shared<const std::vector<std::uint8_t>>(std::move(image));
    const std::span<const std::uint8_t> bytes(*kept);
    return open_disk_image(bytes, std::move(kept));
}

}  // namespace vortlen
