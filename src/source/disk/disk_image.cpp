#include "source/disk/disk_image.h"

#include <string>

#include "source/disk/disk_source.h"
#include "source/disk/image_format.h"
#include "source/source_error.h"
#include "source/source_limits.h"

namespace vortlen {

bool looks_like_disk_image(std::span<const std::uint8_t> image) {
    return image.size() <= kMaxImageBytes && disk::detect_image_format(image).has_value();
}

std::unique_ptr<IssueSource> open_disk_image(std::span<const std::uint8_t> image,
                                             std::shared_ptr<const void> owner) {
    if (image.size() > kMaxImageBytes) {
        throw SourceError("larger than any disk image (" + std::to_string(kMaxImageBytes / kMiB) +
                          " MiB)");
    }
    const auto format = disk::detect_image_format(image);
    if (!format) throw SourceError("not a TRS-80 disk image");
    return std::make_unique<disk::DiskSource>(disk::load_image(image, std::move(owner), *format));
}

std::unique_ptr<IssueSource> open_disk_image(std::vector<std::uint8_t> image) {
    auto kept = std::make_shared<const std::vector<std::uint8_t>>(std::move(image));
    const std::span<const std::uint8_t> bytes(*kept);
    return open_disk_image(bytes, std::move(kept));
}

}  // namespace vortlen
