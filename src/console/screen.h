// The text screen drawn on the bitmap: the cursor, printing with its control codes, line ends,
// wrapping and scrolling inside the text window of rows 1 to 24, and the two drawing operations.
#pragma once

#include <cstdint>
#include <functional>
#include <string_view>

#include "console/bitmap.h"

namespace vortlen {

class Screen {
public:
    static constexpr int kLastTextRow = 24;
    static constexpr int kColumns = Bitmap::kColumns;

    // `bell` is called for every code 7 printed (the console queues a tone for it).
    explicit Screen(std::function<void()> bell = {});

    const Bitmap& bitmap() const { return bitmap_; }
    Bitmap& bitmap() { return bitmap_; }

    // Where the next character goes, counted from 1.
    int cursor_row() const { return row_; }
    int cursor_column() const { return column_; }
    void set_cursor(int row, int column);

    // Prints a string: when it would pass column 80 the line is ended first, then every byte is
    // handled as a control code or drawn as a character.
    void print(std::string_view text);
    // Every byte as print_byte() handles it, one after the other, without the string's line-end
    // rule; runs of ordinary characters are drawn eight cells at a time.
    void print_bytes(std::string_view bytes);
    // One byte, as print() handles it, without the string's line-end rule.
    void print_byte(std::uint8_t code);
    // Draws the glyph of `code` into the cursor's cell and advances, whatever the code.
    void draw_character(std::uint8_t code);
    void end_line();
    void tab(int n);
    void clear();
    // Moves the whole bitmap up by one text row and blanks the bottom one.
    void scroll();

    // Drawing, in colour 1, silently clipped to the bitmap.
    void set_pixel(int x, int y) {
        if (x >= 0 && x < Bitmap::kWidthPx && y >= 0 && y < Bitmap::kHeightPx) {
            bitmap_.set_pixel(x, y);
        }
    }
    void draw_line(int x1, int y1, int x2, int y2);

    // Flips all 64 pixels of a cell (the number question's cursor).
    void invert_cell(int row, int column);

private:
    static bool is_control(std::uint8_t code);
    std::size_t plain_run_length(std::string_view text) const;
    void draw_run(std::string_view run);
    void advance();

    Bitmap bitmap_{};
    int row_ = 1;
    int column_ = 1;
    std::function<void()> bell_;
};

}  // namespace vortlen
