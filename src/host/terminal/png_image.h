// A part of the bitmap, scaled, as a one-bit greyscale PNG (lit pixels white): the image data
// of the kitty graphics protocol. Pure.
#pragma once

#include <string>

#include "console/bitmap.h"
#include "host/scale/crisp_scale.h"
#include "host/terminal/bitmap_rect.h"

namespace vortlen {

// Each bitmap pixel of `part` becomes a block of scale.x by scale.y PNG pixels.
std::string png_pixels(const Bitmap& bitmap, Scale scale, const BitmapRect& part);

}  // namespace vortlen
