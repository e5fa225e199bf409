#include "reader/line_renderer.h"

#include <algorithm>
#include <cstddef>
#include <string>

namespace vortlen {

namespace {

constexpr std::uint8_t kFirstDrawnCode = 32;
constexpr std::uint8_t kLastOrdinaryCode = 127;
constexpr int kHalfRowPx = 4;

}  // namespace

void LineRenderer::show_line(std::string_view line) const {
    show_bytes(line);
    console_.print(" ");
    console_.end_line();
}

void LineRenderer::show_line_marked(std::string_view line, const ColumnRanges& marked) const {
    show_marked_bytes(line, marked);
    console_.print(" ");
    console_.end_line();
}

void LineRenderer::show_excerpt(std::string_view bytes, const ColumnRanges& marked) const {
    std::string shown(bytes);
    for (char& c : shown) {
        if (static_cast<std::uint8_t>(c) < kFirstDrawnCode) c = ' ';
    }
    show_marked_bytes(shown, marked);
}

void LineRenderer::show_marked_bytes(std::string_view bytes, const ColumnRanges& marked) const {
    // Printing a byte at a time acts exactly as printing the run: each byte is handled alone.
    std::size_t done = 0;
    for (const auto& [begin, end] : marked) {
        const std::size_t first = std::clamp<std::size_t>(
            static_cast<std::size_t>(std::max(begin, 0)), done, bytes.size());
        const std::size_t last = std::clamp<std::size_t>(static_cast<std::size_t>(std::max(end, 0)),
                                                         first, bytes.size());
        show_bytes(bytes.substr(done, first - done));
        for (std::size_t i = first; i < last; ++i)
            show_inverted_byte(static_cast<std::uint8_t>(bytes[i]));
        done = last;
    }
    show_bytes(bytes.substr(done));
}

void LineRenderer::show_inverted_byte(std::uint8_t code) const {
    int row = console_.cursor_row();
    const int column = console_.cursor_column();
    const char byte = static_cast<char>(code);
    show_bytes(std::string_view(&byte, 1));
    // No hit holds a code below 32 (none can be typed, and a tab is no blank); such a code may
    // act instead of showing a cell, so none is inverted.
    if (code < kFirstDrawnCode) return;
    // A character in the very last cell scrolls the screen at once and moves up with it; a
    // pattern is drawn into the cell found before the scroll.
    if (code <= kLastOrdinaryCode && row == Screen::kLastTextRow && column == Screen::kColumns)
        --row;
    console_.screen().invert_cell(row, column);
}

void LineRenderer::show_bytes(std::string_view line) const {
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
