// Code page 437 and Unicode: the one table, used by the font generator, the terminal host and the
// text screenshots.
#pragma once

#include <cstdint>
#include <optional>

namespace vortlen {

// Codes 1..31 and 127 map to their graphic symbols (U+263A ... U+2302); 0 and 255 to a blank.
char32_t cp437_to_unicode(std::uint8_t code);

// The code page 437 code of a Unicode character, if it has one (U+0020 for a blank gives 32).
std::optional<std::uint8_t> unicode_to_cp437(char32_t ch);

}  // namespace vortlen
