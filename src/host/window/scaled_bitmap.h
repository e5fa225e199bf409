// The bitmap drawn into a window's own pixels at a whole-number scale: each bitmap pixel becomes
// a block of scale.x by scale.y screen pixels, white for a 1 and black for a 0, nothing blended.
// Only the rows asked for are drawn, so a frame costs what changed.
#pragma once

#include <cstdint>
#include <vector>

#include "console/bitmap.h"
#include "host/scale/crisp_scale.h"

namespace vortlen {

// A block of pixels as SDL gives a window's surface.
struct PixelSurface {
    std::uint8_t* pixels = nullptr;
    int width_px = 0;
    int height_px = 0;
    int pitch_bytes = 0;
    int bytes_per_pixel = 4;  // 2, 3 or 4
    // In the surface's own format (SDL_MapRGB).
    std::uint32_t white = 0xFFFFFFFFu;
    std::uint32_t black = 0xFF000000u;
};

class ScaledBitmap {
public:
    // Draws pixel rows first_row .. end_row - 1 of `bitmap` with the picture at `rect` (its size
    // a whole multiple of 640 x 200). What falls outside the surface is cut off.
    void draw_rows(const Bitmap& bitmap, int first_row, int end_row, const PixelRect& rect,
                   const PixelSurface& surface);

private:
    std::vector<std::uint8_t> scaled_row_;  // one bitmap row, scaled across, in surface pixels
};

}  // namespace vortlen
