// The picture in the kitty graphics protocol: the whole screen as one image, then the parts that
// change written into it. Pure: bytes out.
#pragma once

#include <string>

#include "console/bitmap.h"
#include "host/terminal/bitmap_rect.h"
#include "host/terminal/pixel_layout.h"

namespace vortlen {

// The image number the program's picture has in a kitty terminal.
inline constexpr int kKittyImageId = 7001;

// The whole picture as a new image in place of any earlier one, placed at its position.
std::string kitty_picture(const Bitmap& bitmap, const PixelLayout& layout);
// `part` of the bitmap written into the image already shown.
std::string kitty_part(const Bitmap& bitmap, const PixelLayout& layout, const BitmapRect& part);
// The image removed and its data freed.
std::string kitty_delete();

}  // namespace vortlen
