// The line renderer: every index row and every article line goes through it. Ordinary
// characters are printed; TRS-80 block-graphics characters are drawn into their cell.
#pragma once

#include <cstdint>
#include <string_view>

#include "console/console.h"
#include "reader/glyph_table.h"

namespace vortlen {

class LineRenderer {
public:
    LineRenderer(Console& console, const GlyphTable& glyph_table)
        : console_(console), glyph_table_(glyph_table) {}

    // Prints the line at the cursor, then one blank and a line end.
    void show_line(std::string_view line) const;

    // Draws one character of code 128 or above into the cursor's cell and moves on.
    void draw_glyph(std::uint8_t code) const;

private:
    Console& console_;
    const GlyphTable& glyph_table_;
};

}  // namespace vortlen
