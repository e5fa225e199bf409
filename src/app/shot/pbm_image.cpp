#include "app/shot/pbm_image.h"

namespace vortlen {

std::string pbm_image(const Bitmap& screen) {
    std::string image =
        "P4\n" + std::to_string(Bitmap::kWidthPx) + " " + std::to_string(Bitmap::kHeightPx) + "\n";
    image.append(reinterpret_cast<const char*>(screen.bytes.data()), screen.bytes.size());
    return image;
}

}  // namespace vortlen
