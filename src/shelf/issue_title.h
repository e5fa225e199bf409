// The title the shelf shows for an issue, from its INDEX.DOC.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace vortlen {

inline constexpr std::string_view kUntitled = "(untitled)";

// The title `line` gives when it holds an ASCII letter or digit: its bytes outside 32-126 left
// out, runs of blanks made one, leading and trailing blanks cut. None for any other line.
std::optional<std::string> title_of_line(std::string_view line);

}  // namespace vortlen
