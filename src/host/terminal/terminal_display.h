// The terminal's picture of the screen model, in one of two ways.
//   - Cells: one character for each cell, white on black, row for row from the top left corner;
//     only the changed cells are sent (host/terminal/cell_changes.h), in one write. A terminal of
//     24 rows shows rows 1 to 24 of the model (the text window); one of 25 rows or more shows row
//     25 too, where a picture's last eight pixel rows lie.
//   - Pixels, where the terminal has kitty graphics or sixel: the whole bitmap as an image at a
//     crisp scale, centred; only the part that changed is sent again. Curses still owns the
//     terminal's modes and draws the request for a larger terminal.
// `auto` asks the terminal at start (waiting at most a tenth of a second for a silent one) and
// shows pixels where it can and the picture has room, else cells.
#pragma once

#include <array>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "console/bitmap.h"
#include "host/cells/cells.h"
#include "host/terminal/cell_changes.h"
#include "host/terminal/graphics_probe.h"
#include "host/terminal/pixel_layout.h"

struct screen;  // the curses session

namespace vortlen {

// The terminal cannot be used: no terminal, or one curses does not know.
struct TerminalUnavailable : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Pixels were asked for on a terminal that cannot show them: a usage error.
struct PixelsUnavailable : TerminalUnavailable {
    using TerminalUnavailable::TerminalUnavailable;
};

struct TerminalOptions {
    DisplayMode display = DisplayMode::kAutomatic;
    BlockStyle blocks = BlockStyle::kSextant;  // how cells show block graphics
};

class TerminalDisplay {
public:
    static constexpr int kMinRows = 24;  // the text window; smaller shows the size request
    static constexpr int kColumns = Bitmap::kColumns;

    // Takes over the terminal on standard input and output: the alternate screen, no echo, keys
    // as they are typed, the cursor hidden; then, unless told to show cells, asks the terminal
    // about pixels. Throws TerminalUnavailable, or PixelsUnavailable.
    explicit TerminalDisplay(const TerminalOptions& options);
    ~TerminalDisplay();
    TerminalDisplay(const TerminalDisplay&) = delete;
    TerminalDisplay& operator=(const TerminalDisplay&) = delete;

    // Sends what changed since the last call. While the terminal is too small, the request for a
    // larger one stays on it instead.
    void show(const Bitmap& screen);

    // The bytes that came with the terminal's replies but belong to none: keys typed meanwhile.
    std::string take_early_input() { return std::move(early_input_); }

    // True while the request for a larger terminal is shown instead of the screen.
    bool too_small() const { return session_ != nullptr && too_small_; }

    // Takes the terminal's new size; the next show() draws everything again.
    void resize();

    void ring_bell();

    // Gives the terminal back for a stop of the program (the picture removed, the user's own
    // screen and modes), and takes it again after it; the next show() draws everything.
    void suspend();
    void resume();

    // Gives the terminal back as it was found: modes, cursor and the user's own screen.
    void close();

private:
    void show_cells(const Bitmap& screen);
    void show_size_request();
    void forget_drawn_cells() { drawn_valid_ = false; }
    void take_size();
    // Puts the cursor at the top left and tells curses it is there, before curses draws after a
    // write past it.
    void take_cursor_back();

    // Pixels (terminal_pixels.cpp).
    void probe_graphics(DisplayMode mode);
    TerminalFacts terminal_facts() const;
    void lay_out_pixels();
    bool pixels_fit() const;
    void show_pixels(const Bitmap& screen);
    void send_graphics(std::string_view bytes);
    void remove_picture();
    void close_pixels();
    void reopen_pixels();

    TerminalOptions options_;
    std::string early_input_;
    bool pixels_ = false;
    TerminalReplies replies_;  // kept for a new layout after a resize
    GraphicsChoice graphics_;
    PixelLayout layout_;
    bool picture_shown_ = false;
    Bitmap drawn_bitmap_;  // what the picture shows while picture_shown_

    ::screen* session_ = nullptr;
    bool unicode_ = false;
    std::string home_;  // the terminal's move to the top left cell
    bool too_small_ = false;
    int shown_rows_ = kMinRows;  // of the model: 24, or 25 where the terminal has room
    bool showing_size_request_ = false;
    // What each cell showed when last drawn: its pixels, so an unchanged cell costs a compare,
    // and its character, so a cell redrawn the same is not sent again.
    bool drawn_valid_ = false;
    std::array<CellBits, Bitmap::kRows * kColumns> drawn_bits_{};
    std::array<CellChar, Bitmap::kRows * kColumns> drawn_cells_{};
    std::array<CellChar, Bitmap::kRows * kColumns> previous_cells_{};  // during show_cells
    std::optional<CellChanges> cell_changes_;  // made once the terminal's type is known
};

}  // namespace vortlen
