#include "console/screen.h"

#include <algorithm>
#include <bit>
#include <cstdlib>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "console/control_codes.h"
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
    print_bytes(text);
}

void Screen::print_bytes(std::string_view bytes) {
    // Runs of ordinary characters are drawn straight into their row; control codes one by one.
    std::size_t i = 0;
    while (i < bytes.size()) {
        const std::size_t run = plain_run_length(bytes.substr(i));
        if (run == 0) {
            print_byte(static_cast<std::uint8_t>(bytes[i]));
            ++i;
            continue;
        }
        draw_run(bytes.substr(i, run));
        i += run;
    }
}

std::size_t Screen::plain_run_length(std::string_view text) const {
    const std::size_t room = static_cast<std::size_t>(kColumns - column_ + 1);
    std::size_t n = 0;
    while (n < text.size() && n < room && !is_control(static_cast<std::uint8_t>(text[n]))) ++n;
    return n;
}

namespace {

// Eight glyphs into eight neighbouring cells: the 8 x 8 byte matrix of the glyphs is transposed
// so that each pixel row of the eight cells is one store. A glyph keeps its top pixel row in its
// most significant byte, so (on a little-endian machine) row b of the transpose is pixel row 7 - b.
void draw_eight_cells(std::uint8_t* cell_top, const char* codes) {
    std::uint64_t w[8];
    for (int k = 0; k < 8; ++k) w[k] = kFontGlyphs[static_cast<std::uint8_t>(codes[k])];
#if defined(__SSE2__)
    __m128i x[8];
    for (int k = 0; k < 8; ++k) x[k] = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(&w[k]));
    const __m128i t0 = _mm_unpacklo_epi8(x[0], x[1]), t1 = _mm_unpacklo_epi8(x[2], x[3]);
    const __m128i t2 = _mm_unpacklo_epi8(x[4], x[5]), t3 = _mm_unpacklo_epi8(x[6], x[7]);
    const __m128i u0 = _mm_unpacklo_epi16(t0, t1), u1 = _mm_unpackhi_epi16(t0, t1);
    const __m128i u2 = _mm_unpacklo_epi16(t2, t3), u3 = _mm_unpackhi_epi16(t2, t3);
    const __m128i v[4] = {_mm_unpacklo_epi32(u0, u2), _mm_unpackhi_epi32(u0, u2),
                          _mm_unpacklo_epi32(u1, u3), _mm_unpackhi_epi32(u1, u3)};
    for (int i = 0; i < 4; ++i) {  // v[i] holds rows 2i (low half) and 2i + 1 (high half)
        _mm_storel_epi64(reinterpret_cast<__m128i*>(cell_top + (7 - 2 * i) * Bitmap::kBytesPerRow),
                         v[i]);
        _mm_storel_epi64(reinterpret_cast<__m128i*>(cell_top + (6 - 2 * i) * Bitmap::kBytesPerRow),
                         _mm_unpackhi_epi64(v[i], v[i]));
    }
#else
    // Three rounds of block swaps: byte c of word k moves to byte k of word c.
    for (int i = 0; i < 4; ++i) {
        const std::uint64_t a = w[i], b = w[i + 4];
        w[i] = (a & 0x00000000FFFFFFFFull) | (b << 32);
        w[i + 4] = (a >> 32) | (b & 0xFFFFFFFF00000000ull);
    }
    for (int i : {0, 1, 4, 5}) {
        const std::uint64_t a = w[i], b = w[i + 2], m = 0x0000FFFF0000FFFFull;
        w[i] = (a & m) | ((b & m) << 16);
        w[i + 2] = ((a >> 16) & m) | (b & ~m);
    }
    for (int i : {0, 2, 4, 6}) {
        const std::uint64_t a = w[i], b = w[i + 1], m = 0x00FF00FF00FF00FFull;
        w[i] = (a & m) | ((b & m) << 8);
        w[i + 1] = ((a >> 8) & m) | (b & ~m);
    }
    for (int b = 0; b < 8; ++b) std::memcpy(cell_top + (7 - b) * Bitmap::kBytesPerRow, &w[b], 8);
#endif
}

void put_cell(std::uint8_t* cell_top, CellBits glyph) {
    for (int y = 0; y < Bitmap::kCellPx; ++y) {
        cell_top[y * Bitmap::kBytesPerRow] = static_cast<std::uint8_t>(glyph >> (56 - 8 * y));
    }
}

}  // namespace

void Screen::draw_run(std::string_view run) {
    // The same as draw_character for each byte, without leaving the row: the run fits it. A page
    // of text is mostly such runs, so eight cells at a time are written a pixel row to a store.
    std::uint8_t* cell_top =
        &bitmap_.bytes[(row_ - 1) * Bitmap::kCellPx * Bitmap::kBytesPerRow + (column_ - 1)];
    std::size_t j = 0;
    if constexpr (std::endian::native == std::endian::little) {
        for (; j + 8 <= run.size(); j += 8) draw_eight_cells(cell_top + j, run.data() + j);
    }
    for (; j < run.size(); ++j)
        put_cell(cell_top + j, kFontGlyphs[static_cast<std::uint8_t>(run[j])]);
    column_ += static_cast<int>(run.size()) - 1;
    advance();
}

bool Screen::is_control(std::uint8_t code) {
    // Bell, tab, LF, home, FF, CR and the four cursor moves act; every other code is drawn.
    constexpr std::uint32_t kActing = (1u << 7) | (1u << 9) | (1u << 10) | (1u << 11) |
                                      (1u << 12) | (1u << 13) | (1u << 28) | (1u << 29) |
                                      (1u << 30) | (1u << 31);
    return code < 32 && ((kActing >> code) & 1u) != 0;
}

void Screen::print_byte(std::uint8_t code) {
    switch (code) {
        case control::kBell:  // a tone is queued; nothing is drawn and the cursor stays
            if (bell_) bell_();
            break;
        case control::kTab: {  // blanks up to the next column 1, 9, 17, ...; at least one
            const int blanks = kTabStop - (column_ - 1) % kTabStop;
            for (int i = 0; i < blanks; ++i) draw_character(kBlank);
            break;
        }
        case control::kLineFeed:
        case control::kCarriageReturn:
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
