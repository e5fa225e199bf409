// A one-bit drawing surface in the layout of the reader's picture files: rows of 640 pixels,
// 80 bytes a row, the leftmost pixel in the top bit of its byte, 1 = lit. Integer arithmetic only,
// so the same program draws the same bytes on every machine.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "console/font.h"

namespace vortlen {

// What a shape does to the pixels it covers: lights them, darkens them, or lights every other
// one in a checkerboard (the one grey a one-bit screen has) and leaves the rest as they were.
enum class Ink { kLit, kDark, kGrey };

class PictureCanvas {
public:
    static constexpr int kWidthPx = 640;
    static constexpr int kBytesPerRow = kWidthPx / 8;

    explicit PictureCanvas(int height_px)
        : height_px_(height_px), bytes_(static_cast<std::size_t>(height_px) * kBytesPerRow) {}

    int height_px() const { return height_px_; }
    const std::vector<std::uint8_t>& bytes() const { return bytes_; }

    // Pixels off the canvas are ignored, so shapes may run over its edges.
    void set(int x, int y, Ink ink = Ink::kLit) {
        if (x < 0 || y < 0 || x >= kWidthPx || y >= height_px_) return;
        if (ink == Ink::kGrey && (x + y) % 2 != 0) return;
        std::uint8_t& byte = bytes_[static_cast<std::size_t>(y * kBytesPerRow + x / 8)];
        const auto bit = static_cast<std::uint8_t>(0x80u >> (x % 8));
        byte = ink == Ink::kDark ? static_cast<std::uint8_t>(byte & ~bit)
                                 : static_cast<std::uint8_t>(byte | bit);
    }

    // Bresenham's line, both ends included.
    void line(int x0, int y0, int x1, int y1, Ink ink = Ink::kLit) {
        const int dx = std::abs(x1 - x0);
        const int dy = -std::abs(y1 - y0);
        const int step_x = x0 < x1 ? 1 : -1;
        const int step_y = y0 < y1 ? 1 : -1;
        for (int error = dx + dy;;) {
            set(x0, y0, ink);
            if (x0 == x1 && y0 == y1) return;
            const int twice = 2 * error;
            if (twice >= dy) {
                error += dy;
                x0 += step_x;
            }
            if (twice <= dx) {
                error += dx;
                y0 += step_y;
            }
        }
    }

    void frame(int left, int top, int right, int bottom, Ink ink = Ink::kLit) {
        line(left, top, right, top, ink);
        line(left, bottom, right, bottom, ink);
        line(left, top, left, bottom, ink);
        line(right, top, right, bottom, ink);
    }

    void fill(int left, int top, int right, int bottom, Ink ink = Ink::kLit) {
        for (int y = top; y <= bottom; ++y) line(left, y, right, y, ink);
    }

    // The ellipse around (cx, cy) with half-axes rx and ry: filled, or only its edge (the inside
    // pixels that have an outside neighbour).
    void ellipse(int cx, int cy, int rx, int ry, bool filled, Ink ink = Ink::kLit) {
        for (int dy = -ry; dy <= ry; ++dy) {
            for (int dx = -rx; dx <= rx; ++dx) {
                if (!inside(dx, dy, rx, ry)) continue;
                const bool edge = !inside(dx - 1, dy, rx, ry) || !inside(dx + 1, dy, rx, ry) ||
                                  !inside(dx, dy - 1, rx, ry) || !inside(dx, dy + 1, rx, ry);
                if (filled || edge) set(cx + dx, cy + dy, ink);
            }
        }
    }

    // Text in the PC's 8 x 8 font, each font pixel drawn as a block of scale_x by scale_y.
    void text(int x, int y, std::string_view characters, int scale_x = 1, int scale_y = 1,
              Ink ink = Ink::kLit) {
        for (const char c : characters) {
            glyph(x, y, kFontGlyphs[static_cast<unsigned char>(c)], scale_x, scale_y, ink);
            x += 8 * scale_x;
        }
    }

    // The x at which `characters` at `scale_x` stand centred on the canvas.
    static int centred(std::string_view characters, int scale_x = 1) {
        return (kWidthPx - static_cast<int>(characters.size()) * 8 * scale_x) / 2;
    }

private:
    static bool inside(int dx, int dy, int rx, int ry) {
        const std::int64_t x = dx, y = dy, a = rx, b = ry;
        return x * x * b * b + y * y * a * a <= a * a * b * b;
    }

    void glyph(int x, int y, CellBits bits, int scale_x, int scale_y, Ink ink) {
        for (int row = 0; row < 8; ++row) {
            for (int column = 0; column < 8; ++column) {
                if (((bits >> (63 - 8 * row - column)) & 1u) == 0) continue;
                fill(x + column * scale_x, y + row * scale_y, x + (column + 1) * scale_x - 1,
                     y + (row + 1) * scale_y - 1, ink);
            }
        }
    }

    int height_px_ = 0;
    std::vector<std::uint8_t> bytes_;
};

}  // namespace vortlen
