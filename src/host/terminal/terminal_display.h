// The terminal's picture of the screen model, drawn through curses: one character for each cell,
// white on black, row for row from the top left corner. A terminal of 24 rows shows rows 1 to 24
// of the model (the text window); one of 25 rows or more shows row 25 too, where a picture's
// last eight pixel rows lie.
#pragma once

#include <array>
#include <stdexcept>

#include "console/bitmap.h"
#include "host/cells/cells.h"

struct screen;  // the curses session

namespace vortlen {

// The terminal cannot be used: no terminal, or one curses does not know.
struct TerminalUnavailable : std::runtime_error {
    using std::runtime_error::runtime_error;
};

class TerminalDisplay {
public:
    static constexpr int kMinRows = 24;  // the text window; smaller shows the size request
    static constexpr int kColumns = Bitmap::kColumns;

    // Takes over the terminal on standard input and output: the alternate screen, no echo, keys
    // as they are typed, the cursor hidden. Throws TerminalUnavailable.
    TerminalDisplay();
    ~TerminalDisplay();
    TerminalDisplay(const TerminalDisplay&) = delete;
    TerminalDisplay& operator=(const TerminalDisplay&) = delete;

    // Sends the cells that changed since the last call. While the terminal is too small, the
    // request for a larger one stays on it instead.
    void show(const Bitmap& screen);

    // True while the request for a larger terminal is shown instead of the screen.
    bool too_small() const { return session_ != nullptr && too_small_; }

    // Takes the terminal's new size; the next show() draws everything again.
    void resize();

    void ring_bell();

    // Gives the terminal back as it was found: modes, cursor and the user's own screen.
    void close();

private:
    void draw_cell(int row, int column, CellChar cell);
    void show_size_request();
    void forget_drawn_cells() { drawn_valid_ = false; }
    void take_size();

    ::screen* session_ = nullptr;
    bool unicode_ = false;
    bool too_small_ = false;
    int shown_rows_ = kMinRows;  // of the model: 24, or 25 where the terminal has room
    bool showing_size_request_ = false;
    // What each cell showed when last drawn: its pixels, so an unchanged cell costs a compare,
    // and its character, so a cell redrawn the same is not sent again.
    bool drawn_valid_ = false;
    std::array<CellBits, Bitmap::kRows * kColumns> drawn_bits_{};
    std::array<CellChar, Bitmap::kRows * kColumns> drawn_cells_{};
};

}  // namespace vortlen
