#include "console/screen.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "console/font.h"

namespace vortlen {

namespace {

constexpr std::uint8_t kBlank = 32;
constexpr int kTabStop = 8;

}  // namespace

Screen::Screen(std::function<void()> bell) : bell_(std::move(bell)) {}

void Screen::set_cursor(int row, int column) {
    row_ = std::clamp(row, 1, kLastTextRow);
    column_ = std::clamp(column, 1, kColumns);
}

void Screen::print(std::string_view text) {
    // A string that would run past column 80 starts on the next line.
    if (static_cast<std::size_t>(column_ - 1) + text.size() > static_cast<std::size_t>(kColumns)) {
        end_line();
    }
    for (char c : text) print_byte(static_cast<std::uint8_t>(c));
}

void Screen::print_byte(std::uint8_t code) {
    switch (code) {
        case 7:  // bell: a tone is queued; nothing is drawn and the cursor stays
            if (bell_) bell_();
            break;
        case 9: {  // tab: blanks up to the next column 1, 9, 17, ...; at least one
            const int blanks = kTabStop - (column_ - 1) % kTabStop;
            for (int i = 0; i < blanks; ++i) draw_character(kBlank);
            break;
        }
        case 10:  // line feed
        case 13:  // carriage return
            end_line();
            break;
        case 11:  // home, nothing erased
            row_ = 1;
            column_ = 1;
            break;
        case 12:  // form feed clears the screen
            clear();
            break;
        case 28:  // cursor right, on to the next row; stays at the very last cell
            if (column_ < kColumns) {
                ++column_;
            } else if (row_ < kLastTextRow) {
                ++row_;
                column_ = 1;
            }
            break;
        case 29:  // cursor left, back to the previous row; nothing at the first cell
            if (column_ > 1) {
                --column_;
            } else if (row_ > 1) {
                --row_;
                column_ = kColumns;
            }
            break;
        case 30:  // cursor up, never past row 1
            if (row_ > 1) --row_;
            break;
        case 31:  // cursor down, never past row 24 and never scrolling
            if (row_ < kLastTextRow) ++row_;
            break;
        default:  // everything else, 8 and 127 included, is a character
            draw_character(code);
            break;
    }
}

void Screen::draw_character(std::uint8_t code) {
    bitmap_.set_cell(row_, column_, kFontGlyphs[code]);
    advance();
}

void Screen::advance() {
    if (column_ < kColumns) {
        ++column_;
        return;
    }
    // Past column 80 the cursor moves on at once; on the last row that scrolls at once.
    column_ = 1;
    if (row_ < kLastTextRow) {
        ++row_;
    } else {
        scroll();
    }
}

void Screen::end_line() {
    column_ = 1;
    if (row_ < kLastTextRow) {
        ++row_;
    } else {
        scroll();
    }
}

void Screen::tab(int n) {
    const int target = (n >= 1 && n <= 256) ? (n - 1) % kColumns + 1 : 1;
    if (target < column_) end_line();
    while (column_ < target) draw_character(kBlank);
}

void Screen::clear() {
    bitmap_.clear();
    row_ = 1;
    column_ = 1;
}

void Screen::scroll() {
    constexpr std::size_t kRowBytes = Bitmap::kBytesPerRow * Bitmap::kCellPx;
    auto& bytes = bitmap_.bytes;
    std::memmove(bytes.data(), bytes.data() + kRowBytes, bytes.size() - kRowBytes);
    std::memset(bytes.data() + bytes.size() - kRowBytes, 0, kRowBytes);
}

void Screen::set_pixel(double x, double y) {
    // Rounded to the nearest whole number, halves to even (the default rounding mode).
    const double rx = std::nearbyint(x);
    const double ry = std::nearbyint(y);
    if (!(rx >= 0 && rx < Bitmap::kWidthPx && ry >= 0 && ry < Bitmap::kHeightPx)) return;
    bitmap_.set_pixel(static_cast<int>(rx), static_cast<int>(ry));
}

void Screen::draw_line(int x1, int y1, int x2, int y2) {
    if (y1 == y2) {  // the common case: the block segments are horizontal
        if (y1 < 0 || y1 >= Bitmap::kHeightPx) return;
        const int from = std::max(std::min(x1, x2), 0);
        const int to = std::min(std::max(x1, x2), Bitmap::kWidthPx - 1);
        for (int x = from; x <= to; ++x) bitmap_.set_pixel(x, y1);
        return;
    }
    // Bresenham, both endpoints included; pixels off the bitmap are skipped.
    const int dx = std::abs(x2 - x1);
    const int dy = -std::abs(y2 - y1);
    const int step_x = x1 < x2 ? 1 : -1;
    const int step_y = y1 < y2 ? 1 : -1;
    int error = dx + dy;
    for (int x = x1, y = y1;;) {
        set_pixel(x, y);
        if (x == x2 && y == y2) break;
        const int twice = 2 * error;
        if (twice >= dy) {
            error += dy;
            x += step_x;
        }
        if (twice <= dx) {
            error += dx;
            y += step_y;
        }
    }
}

void Screen::invert_cell(int row, int column) {
    bitmap_.set_cell(row, column, ~bitmap_.cell(row, column));
}

}  // namespace vortlen
