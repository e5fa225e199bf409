#include "host/window/scaled_bitmap.h"

#include <algorithm>
#include <cstring>

namespace vortlen {

namespace {

template <int kBytesPerPixel>
void put_pixels(std::uint8_t*& out, std::uint32_t value, int count) {
    for (int i = 0; i < count; ++i) {
        if constexpr (kBytesPerPixel == 4) {
            std::memcpy(out, &value, 4);
        } else {
            // Every byte of a 16- or 24-bit white or black is the same.
            std::memset(out, static_cast<int>(value & 0xFFu), kBytesPerPixel);
        }
        out += kBytesPerPixel;
    }
}

template <int kBytesPerPixel>
void scale_row_across(const std::uint8_t* bits, int scale_x, const PixelSurface& surface,
                      std::uint8_t* out) {
    for (int x = 0; x < Bitmap::kWidthPx; ++x) {
        const bool lit = ((bits[x / 8] >> (7 - x % 8)) & 1) != 0;
        put_pixels<kBytesPerPixel>(out, lit ? surface.white : surface.black, scale_x);
    }
}

void scale_row(const std::uint8_t* bits, int scale_x, const PixelSurface& surface,
               std::uint8_t* out) {
    switch (surface.bytes_per_pixel) {
        case 2:
            return scale_row_across<2>(bits, scale_x, surface, out);
        case 3:
            return scale_row_across<3>(bits, scale_x, surface, out);
        default:
            return scale_row_across<4>(bits, scale_x, surface, out);
    }
}

}  // namespace

void ScaledBitmap::draw_rows(const Bitmap& bitmap, int first_row, int end_row,
                             const PixelRect& rect, const PixelSurface& surface) {
    const int scale_x = rect.width_px / Bitmap::kWidthPx;
    const int scale_y = rect.height_px / Bitmap::kHeightPx;
    const int bytes_per_pixel = surface.bytes_per_pixel;
    // The part of a scaled row that lies on the surface.
    const int visible_left = std::max(0, -rect.x_px);
    const int visible_right = std::min(rect.width_px, surface.width_px - rect.x_px);
    if (visible_left >= visible_right || scale_x < 1 || scale_y < 1) return;
    scaled_row_.resize(static_cast<std::size_t>(rect.width_px * bytes_per_pixel));
    const std::size_t visible_bytes =
        static_cast<std::size_t>((visible_right - visible_left) * bytes_per_pixel);

    for (int row = std::max(0, first_row); row < std::min(end_row, Bitmap::kHeightPx); ++row) {
        const std::uint8_t* bits =
            &bitmap.bytes[static_cast<std::size_t>(row * Bitmap::kBytesPerRow)];
        scale_row(bits, scale_x, surface, scaled_row_.data());
        for (int copy = 0; copy < scale_y; ++copy) {
            const int y = rect.y_px + row * scale_y + copy;
            if (y < 0 || y >= surface.height_px) continue;
            std::uint8_t* target =
                surface.pixels + static_cast<std::ptrdiff_t>(y) * surface.pitch_bytes +
                static_cast<std::ptrdiff_t>(rect.x_px + visible_left) * bytes_per_pixel;
            std::memcpy(target, scaled_row_.data() + visible_left * bytes_per_pixel, visible_bytes);
        }
    }
}

}  // namespace vortlen
