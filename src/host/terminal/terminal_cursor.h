// The escape sequence that puts the cursor at a cell, row and column counted from 1: where an
// image drawn after it starts. Pure.
#pragma once

#include <string>

namespace vortlen {

inline std::string cursor_to(int row, int column) {
    return "\x1b[" + std::to_string(row) + ';' + std::to_string(column) + 'H';
}

}  // namespace vortlen
