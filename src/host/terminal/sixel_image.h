// The picture as sixel: a part of the bitmap drawn where it lies, over what the terminal shows.
// Pure: bytes out.
#pragma once

#include <string>

#include "console/bitmap.h"
#include "host/terminal/bitmap_rect.h"
#include "host/terminal/pixel_layout.h"

namespace vortlen {

// `part` of the bitmap drawn where it lies, from the top left of the cell that holds its first
// pixel; pixels of that cell outside the picture are left as they are. With `shown`, what the
// terminal shows now, only what differs from it need be sent.
std::string sixel_part(const Bitmap& bitmap, const PixelLayout& layout, const BitmapRect& part,
                       const Bitmap* shown = nullptr);

}  // namespace vortlen
