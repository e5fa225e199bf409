// The request shown instead of the screen while the terminal is smaller than 80 x 24.
#pragma once

#include <string>
#include <vector>

namespace vortlen {

// The request for a terminal of min_columns x min_rows, worded for one that is columns x rows,
// in lines of at most `columns` characters; a size such as "80 x 24" is never split.
std::vector<std::string> size_request_lines(int columns, int rows, int min_columns, int min_rows);

}  // namespace vortlen
