// The 8 x 8 PC character set, code page 437 shapes for codes 0 to 255. The table is generated at
// build time from the CGA TrueType font (tools/fontgen.cpp); each glyph is laid out as a cell.
#pragma once

#include <array>

#include "console/bitmap.h"

namespace vortlen {

extern const std::array<CellBits, 256> kFontGlyphs;

}  // namespace vortlen
