// The screen model's one truth: a 640 x 200 one-bit bitmap, also read as 80 x 25 cells of 8 x 8.
#pragma once

#include <array>
#include <cstdint>

namespace vortlen {

// A cell as a 64-bit value: pixel row 0 in the most significant byte, and within each byte the
// most significant bit is the leftmost pixel. A font glyph is stored the same way.
using CellBits = std::uint64_t;

struct Bitmap {
    static constexpr int kWidthPx = 640;
    static constexpr int kHeightPx = 200;
    static constexpr int kBytesPerRow = kWidthPx / 8;
    static constexpr int kColumns = 80;
    static constexpr int kRows = 25;
    static constexpr int kCellPx = 8;

    // Row-major, 80 bytes a pixel row, most significant bit leftmost (the layout of PBM P4).
    std::array<std::uint8_t, kBytesPerRow * kHeightPx> bytes{};

    bool pixel(int x, int y) const {
        return (bytes[y * kBytesPerRow + x / 8] >> (7 - x % 8)) & 1;
    }
    // x and y must lie on the bitmap.
    void set_pixel(int x, int y) {
        bytes[y * kBytesPerRow + x / 8] |= static_cast<std::uint8_t>(0x80u >> (x % 8));
    }
    void clear() { bytes.fill(0); }

    // row 1..25, column 1..80: each cell is one byte of each of its 8 pixel rows.
    CellBits cell(int row, int column) const {
        CellBits bits = 0;
        const std::uint8_t* p = &bytes[(row - 1) * kCellPx * kBytesPerRow + (column - 1)];
        for (int i = 0; i < kCellPx; ++i) bits = (bits << 8) | p[i * kBytesPerRow];
        return bits;
    }
    void set_cell(int row, int column, CellBits bits) {
        std::uint8_t* p = &bytes[(row - 1) * kCellPx * kBytesPerRow + (column - 1)];
        for (int i = 0; i < kCellPx; ++i) {
            p[i * kBytesPerRow] = static_cast<std::uint8_t>(bits >> (56 - 8 * i));
        }
    }

    bool operator==(const Bitmap&) const = default;
};

// Pixel rows first .. end - 1 of the bitmap; empty when first == end.
struct RowSpan {
    int first = 0;
    int end = 0;
    bool empty() const { return first == end; }
    bool operator==(const RowSpan&) const = default;
};

// The rows from the first to the last in which `a` and `b` differ: what a host that keeps the
// screen it showed draws again. Empty when none differs.
RowSpan changed_rows(const Bitmap& a, const Bitmap& b);

}  // namespace vortlen
