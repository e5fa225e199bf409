#include "reader/line_renderer.h"

#include <cstddef>

namespace vortlen {

namespace {

constexpr std::uint8_t kLastOrdinaryCode = 127;
constexpr int kHalfRowPx = 4;

}  // namespace

void LineRenderer::show_line(std::string_view line) const {
    std::size_t i = 0;
    while (i < line.size()) {
        const auto code = static_cast<std::uint8_t>(line[i]);
        if (code > kLastOrdinaryCode) {
            draw_glyph(code);
            ++i;
            continue;
        }
        // Ordinary characters and control codes a run at a time, acting exactly as they would
        // printed one by one (so no line-end rule for the run as a whole).
        std::size_t end = i + 1;
        while (end < line.size() && static_cast<std::uint8_t>(line[end]) <= kLastOrdinaryCode)
            ++end;
        console_.print_bytes(line.substr(i, end - i));
        i = end;
    }
    console_.print(" ");
    console_.end_line();
}

void LineRenderer::draw_glyph(std::uint8_t code) const {
    const std::string_view pattern = glyph_table_.pattern_for(code);
    // The cell is taken before the blank is printed: in column 80 the blank wraps the cursor
    // (and on row 24 scrolls), yet the pattern still goes to the cell found here.
    int x = (console_.cursor_column() - 1) * Bitmap::kCellPx;
    int y = (console_.cursor_row() - 1) * Bitmap::kCellPx;
    console_.print(" ");
    for (std::size_t j = 1; j <= pattern.size(); ++j) {
        // Each half-row is a 5-pixel segment, not 4: the right half also lights the first pixel
        // of the next cell, which the next printed character blanks again. Kept as it stands.
        if (pattern[j - 1] == '1') console_.draw_line(x, y, x + kHalfRowPx, y);
        x += kHalfRowPx;
        if (j % 2 == 0) {
            ++y;
            x -= 2 * kHalfRowPx;
        }
    }
}

}  // namespace vortlen
