// Cell recognition: an 8 x 8 cell of the bitmap read back as one character, shared by the text
// screenshots and the terminal host.
#pragma once

#include <string>

#include "console/bitmap.h"

namespace vortlen {

struct CellChar {
    char32_t ch = U' ';
    bool inverse = false;  // the cell is the inverse of the glyph of `ch` (shown in reverse video)
    bool operator==(const CellChar&) const = default;
};

// A code page 437 glyph exactly; else a TRS-80 block pattern as a sextant; else the inverse of a
// glyph; else braille dots for whatever pixels are lit.
CellChar recognise_cell(CellBits bits);

// How block graphics are shown where a font lacks sextants (or braille): `halfblock` puts the
// closest of the quadrant characters U+2580-U+259F, which nearly every font has, in place of a
// sextant or braille cell, and other glyphs stay as they are; `ascii` shows every cell as
// printable ASCII: blocks (the block glyphs of code page 437 too) as the closest of a few ASCII
// characters, other glyphs outside ASCII by their stand-in (ascii_stand_in.h).
enum class BlockStyle { kSextant, kHalfblock, kAscii };

CellChar recognise_cell(CellBits bits, BlockStyle style);

// The 25 text rows as UTF-8, one character per cell, trailing blanks removed, each row ended by LF.
std::string screen_text(const Bitmap& screen);

}  // namespace vortlen
