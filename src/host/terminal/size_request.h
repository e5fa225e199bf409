// The request shown instead of the screen while the terminal is smaller than 80 x 24, or while
// its cells hold too few pixels for the picture.
#pragma once

#include <string>
#include <vector>

#include "host/scale/crisp_scale.h"

namespace vortlen {

// The request for a terminal of min_columns x min_rows, worded for one that is columns x rows,
// in lines of at most `columns` characters; a size such as "80 x 24" is never split.
std::vector<std::string> size_request_lines(int columns, int rows, int min_columns, int min_rows);

// The request for a terminal whose cells hold at least `need` pixels, worded for one whose cells
// hold `have`, in lines of at most `columns` characters.
std::vector<std::string> pixel_size_request_lines(int columns, PixelSize have, PixelSize need);

}  // namespace vortlen
