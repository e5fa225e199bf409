#include "source/disk/image_format.h"

#include <string>
#include <utility>

#include "source/disk/image_loaders.h"
#include "source/source_error.h"

namespace vortlen::disk {

std::string_view format_name(ImageFormat format) {
    switch (format) {
        case ImageFormat::jv1:
            return "JV1";
        case ImageFormat::jv3:
            return "JV3";
        case ImageFormat::dmk:
            return "DMK";
    }
    return "?";
}

// DMK first: its header is the strictest. JV3 next: its 2,901 headers and write-protect byte
// rule out almost any other file. JV1 has no header at all, so it comes last and needs a DOS
// boot sector.
std::optional<ImageFormat> detect_image_format(std::span<const std::uint8_t> image) {
    if (looks_like_dmk(image)) return ImageFormat::dmk;
    if (looks_like_jv3(image)) return ImageFormat::jv3;
    if (looks_like_jv1(image)) return ImageFormat::jv1;
    return std::nullopt;
}

SectorMap load_image(std::vector<std::uint8_t> image, ImageFormat format) {
    SectorMap map;
    const std::span<const std::uint8_t> kept = map.keep(std::move(image));
    switch (format) {
        case ImageFormat::jv1:
            load_jv1(map, kept);
            break;
        case ImageFormat::jv3:
            load_jv3(map, kept);
            break;
        case ImageFormat::dmk:
            load_dmk(map, kept);
            break;
    }
    if (map.cylinders() == 0) {
        throw SourceError(std::string(format_name(format)) + " image without a single sector");
    }
    return map;
}

SectorMap load_image(std::span<const std::uint8_t> image, ImageFormat format) {
    return load_image(std::vector<std::uint8_t>(image.begin(), image.end()), format);
}

}  // namespace vortlen::disk
