// The picture viewer: a one-bit picture of the issue, 640 pixels a row, drawn pixel by pixel.
#pragma once

#include <string_view>

#include "console/console.h"

namespace vortlen {

inline constexpr int kPictureRecords = 1000;

// Clears the screen and draws the picture `name` (the 12-character file-table entry) from up to
// 1000 records of 128 bytes; Q during the drawing stops it at once. Otherwise waits for a key
// when done. File 1 is closed on return. A missing picture draws nothing and is not created.
void show_picture_file(Console& console, std::string_view name);

}  // namespace vortlen
