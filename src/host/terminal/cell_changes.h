// The bytes that bring a terminal from the cells it shows to new ones: only the changed cells,
// reached by the cheapest of the moves at hand, with an erase where the rest of a row turns
// blank and the whole screen cleared first where nothing shown is known. Pure: the terminal's
// own control strings are given, so it is tested against a small terminal model.
#pragma once

#include <functional>
#include <span>
#include <string>
#include <vector>

#include "host/cells/cells.h"

namespace vortlen {

struct TerminalControls {
    std::function<std::string(int row, int column)> move;  // to a cell, both counted from 0
    std::function<std::string(int columns)> forward;       // right by some columns; or empty
    std::string carriage_return;                           // to the first column of the row; or ""
    std::string down;        // one row down, never scrolling from above the last; or ""
    std::string clear;       // clears the screen in the normal colours; the cursor may go anywhere
    std::string erase_line;  // from the cursor to the end of its row, in the normal colours; or ""
    std::string normal;      // normal video in the screen's colours
    std::string reverse;     // reverse video
    // Erasing paints in the current colours (else a blank must be written to be black).
    bool erase_paints = true;
    // Writing the bottom right cell scrolls the screen (automatic margins without the glitch
    // that holds the cursor there): that one cell is then left as it is.
    bool last_cell_scrolls = false;
};

// How a cell's character is written: UTF-8, or the ASCII stand-in where the locale is not.
using CellText = std::function<void(std::string& out, char32_t ch)>;

class CellChanges {
public:
    CellChanges(TerminalControls controls, CellText text, int columns)
        : controls_(std::move(controls)), text_(std::move(text)), columns_(columns) {}

    // The bytes that turn `before` into `after` (rows of `columns` cells each). With no
    // `before` (nothing shown is known), the screen is cleared first.
    std::string between(std::span<const CellChar> before, std::span<const CellChar> after);

private:
    struct Cursor {
        int row = -1;  // -1: not known
        int column = 0;
    };

    void move_to(std::string& out, std::span<const CellChar> after, int row, int column);
    // The shortest way right along `row` from `from` to `to` (rewriting the cells in between,
    // as they stand, or a move right); "" when there is none shorter than `longest` bytes.
    std::string forward(std::span<const CellChar> after, int row, int from, int to,
                        std::size_t longest);
    void set_reverse(std::string& out, bool reverse);
    // The terminal's moves, each formatted once when first needed.
    const std::string& jump(int row, int column);
    const std::string& right(int columns);

    TerminalControls controls_;
    CellText text_;
    int columns_;
    Cursor cursor_;
    bool reverse_ = false;
    std::vector<std::string> jumps_;   // by row * columns + column
    std::vector<std::string> rights_;  // by the number of columns
};

}  // namespace vortlen
