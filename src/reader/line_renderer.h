// The line renderer: every index row and every article line goes through it. Ordinary
// characters are printed; TRS-80 block-graphics characters are drawn into their cell.
#pragma once

#include <cstdint>
#include <string_view>

#include "console/console.h"
#include "reader/glyph_table.h"
#include "reader/line_marks.h"

namespace vortlen {

class LineRenderer {
public:
    LineRenderer(Console& console, const GlyphTable& glyph_table)
        : console_(console), glyph_table_(glyph_table) {}

    // Prints the line at the cursor, then one blank and a line end.
    void show_line(std::string_view line) const;
    // The same, with every cell that shows a byte of `marked` in reverse video (the blank after
    // the line never).
    void show_line_marked(std::string_view line, const ColumnRanges& marked) const;
    // Draws `bytes` at the cursor as a line's bytes are drawn, codes 0 to 31 as blanks, with
    // the bytes of `marked` in reverse video; no blank or line end after them. The bytes must fit
    // the row.
    void show_excerpt(std::string_view bytes, const ColumnRanges& marked) const;

    // Draws one character of code 128 or above into the cursor's cell and moves on.
    void draw_glyph(std::uint8_t code) const;

private:
    // The bytes at the cursor as show_line prints them, with nothing after them.
    void show_bytes(std::string_view bytes) const;
    // The bytes, those of `marked` one at a time, each then inverted in the cell that shows it.
    void show_marked_bytes(std::string_view bytes, const ColumnRanges& marked) const;
    void show_inverted_byte(std::uint8_t code) const;

    Console& console_;
    const GlyphTable& glyph_table_;
};

}  // namespace vortlen
