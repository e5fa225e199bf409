// The screen as a PNG: 1-bit greyscale, 640 x 400, every pixel row written twice so the image
// keeps the screen's shape (on a monitor a pixel of the 640 x 200 screen is about twice as high
// as it is wide).
// In 1-bit greyscale a 1 is white, so a lit pixel is white on black, as the screen shows it.
#pragma once

#include <string>

#include "console/bitmap.h"

namespace vortlen {

inline constexpr int kPngHeightPx = Bitmap::kHeightPx * 2;

// Throws std::runtime_error when libpng fails.
std::string png_image(const Bitmap& screen);

}  // namespace vortlen
