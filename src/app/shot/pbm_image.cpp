#include "app/shot/pbm_image.h"

#include <cstdint>

namespace vortlen {

std::string pbm_image(const Bitmap& screen) {
    std::string image =
        "P4\n" + std::to_string(Bitmap::kWidthPx) + " " + std::to_string(Bitmap::kHeightPx) + "\n";
    image.append(reinterpret_cast<const char*>(screen.bytes.data()), screen.bytes.size());
    return image;
}

std::optional<Bitmap> bitmap_of_pbm(std::string_view image) {
    const std::string header = pbm_image(Bitmap{}).substr(0, 11);
    Bitmap bitmap;
    if (image.size() != header.size() + bitmap.bytes.size() || !image.starts_with(header)) {
        return std::nullopt;
    }
    image.remove_prefix(header.size());
    for (std::size_t i = 0; i < bitmap.bytes.size(); ++i) {
        bitmap.bytes[i] = static_cast<std::uint8_t>(image[i]);
    }
    return bitmap;
}

}  // namespace vortlen
