// A line of an article as the text screenshot shows the cells the line renderer draws for it.
#pragma once

#include <string>
#include <string_view>

namespace vortlen {

// Appends `line` to `out` in UTF-8 as `vortlen-shot --text` shows what the line renderer draws:
// codes 0-31 left out, 192-255 as blanks, block graphics as the screenshot's characters for their
// patterns, trailing blanks cut.
void append_line_text(std::string_view line, std::string& out);

}  // namespace vortlen
