// The picture as sixel: a part of the bitmap drawn where it lies, and the change from one screen
// to the next. Pure: bytes out.
//
// An image is drawn on a cleared background (register 0, black) with only its lit pixels in
// register 1, white: little more than the lit pixels run-length coded. Where few pixels change,
// an image that leaves the others as they are and draws only the changed ones, lit and dark, is
// shorter, and is sent instead.
#pragma once

#include <string>

#include "console/bitmap.h"
#include "host/terminal/bitmap_rect.h"
#include "host/terminal/pixel_layout.h"

namespace vortlen {

// `part` of the bitmap drawn where it lies, from the top left of the cell that holds its first
// pixel (the pixels of that cell outside the picture are cleared to black, as the blank cells
// around the picture are). With `shown`, what the terminal shows now, an image of only the
// pixels that differ from it is sent where that is shorter.
std::string sixel_part(const Bitmap& bitmap, const PixelLayout& layout, const BitmapRect& part,
                       const Bitmap* shown = nullptr);

// What turns the picture of `shown` into that of `bitmap`: each band of changed rows as a part
// of its own, or the whole picture where that is no longer; nothing when they are equal.
std::string sixel_change(const Bitmap& shown, const Bitmap& bitmap, const PixelLayout& layout);

}  // namespace vortlen
