// The keys typed ahead for vortlen-shot, written as one argument: every byte is the key of that
// character code, except the escapes
//   \r Enter (13)   \e Esc (27)   \b Backspace (8)   \t Tab (9)   \\ a backslash
//   \xHH the key of character code HH (01 to FF)
//   \sHH a key without a character whose scan code is HH (the cursor and function keys)
// HH is two hex digits, either case.
#pragma once

#include <string_view>
#include <vector>

#include "console/key.h"

namespace vortlen {

// Throws UsageError for an unknown escape, a backslash at the end, a bad or short hex number and
// \x00 (no PC key gives a lone 0: that byte announces a scan code).
std::vector<Key> parse_key_escapes(std::string_view text);

}  // namespace vortlen
