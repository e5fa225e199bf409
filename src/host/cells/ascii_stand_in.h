// What a terminal without Unicode shows for a cell: ASCII stays itself, the rest gets a stand-in.
#pragma once

namespace vortlen {

// ASCII as itself; box drawing as '+', '-' or '|'; blocks, sextants and braille pictures as '#'
// (an empty braille cell as a blank); any other symbol as '?'.
char ascii_stand_in(char32_t ch);

}  // namespace vortlen
