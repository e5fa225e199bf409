#include "host/terminal/terminal_display.h"

// Without the macros, curses names such as clear() and erase() cannot clash with our own.
#define NCURSES_NOMACROS
#include <curses.h>
#include <langinfo.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <clocale>
#include <cstdlib>
#include <string>
#include <string_view>

#include "host/terminal/ascii_stand_in.h"
#include "host/terminal/size_request.h"
#include "host/terminal/terminal_type.h"

namespace vortlen {

namespace {

bool locale_is_utf8() {
    const std::string_view codeset = nl_langinfo(CODESET);
    return codeset == "UTF-8" || codeset == "utf-8" || codeset == "UTF8" || codeset == "utf8";
}

// Bright white where the terminal has it: the PC's graphics screen shows full white.
short white() { return COLORS >= 16 ? 15 : COLOR_WHITE; }

}  // namespace

TerminalDisplay::TerminalDisplay(const TerminalOptions& options) : options_(options) {
    // Only the character set is taken from the user's locale: it decides between Unicode and the
    // ASCII stand-ins. Numbers and messages stay the program's own.
    std::setlocale(LC_CTYPE, "");
    unicode_ = locale_is_utf8();
    if (isatty(STDIN_FILENO) == 0 || isatty(STDOUT_FILENO) == 0) {
        throw TerminalUnavailable("standard input and output must be a terminal");
    }
    const char* type = std::getenv("TERM");
    if (type == nullptr || *type == '\0') throw TerminalUnavailable("TERM is not set");
    if (!can_address_cursor(type) || (session_ = newterm(nullptr, stdout, stdin)) == nullptr) {
        throw TerminalUnavailable(std::string("the terminal type \"") + type +
                                  "\" is not known or cannot move the cursor (set TERM to the "
                                  "terminal's type, such as xterm-256color)");
    }
    // Until the session has been suspended and resumed once, curses sends its output off at every
    // cursor move, a system call each; suspended at once, before any mode of ours is set, the
    // terminal stays in the user's own modes meanwhile.
    endwin();
    doupdate();
    // Keys come as they are typed, unechoed and unchanged (Enter as 13, Ctrl-C as 3: the host
    // decodes them itself); curses only draws.
    raw();
    noecho();
    nonl();
    meta(stdscr, TRUE);
    intrflush(stdscr, FALSE);
    // Curses would stop drawing halfway whenever a key is waiting; the keys are ours to read.
    typeahead(-1);
    curs_set(0);
    leaveok(stdscr, TRUE);  // the cursor is hidden, so never spend bytes moving it back
    if (has_colors()) {
        // White on black as the colours of pair 0 itself: the blanks curses clears the screen
        // with are then the very blanks of the screen, and a cleared row needs nothing more.
        start_color();
        assume_default_colors(white(), COLOR_BLACK);
    }
    werase(stdscr);
    if (options.display != DisplayMode::text) probe_graphics(options.display);
    take_size();
}

void TerminalDisplay::take_size() {
    const int rows = getmaxy(stdscr);
    too_small_ = rows < kMinRows || getmaxx(stdscr) < kColumns;
    shown_rows_ = rows > kMinRows ? Bitmap::kRows : kMinRows;
    if (pixels_) {
        lay_out_pixels();
        too_small_ = too_small_ || !pixels_fit();
    }
}

TerminalDisplay::~TerminalDisplay() { close(); }

void TerminalDisplay::show(const Bitmap& screen) {
    if (session_ == nullptr) return;
    if (too_small_) {
        if (!showing_size_request_) {
            remove_picture();
            show_size_request();
        }
        return;
    }
    if (pixels_) {
        show_pixels(screen);
    } else {
        show_cells(screen);
    }
}

void TerminalDisplay::show_cells(const Bitmap& screen) {
    bool changed = false;
    for (int row = 1; row <= shown_rows_; ++row) {
        for (int column = 1; column <= kColumns; ++column) {
            const std::size_t i = static_cast<std::size_t>((row - 1) * kColumns + column - 1);
            const CellBits bits = screen.cell(row, column);
            if (drawn_valid_ && bits == drawn_bits_[i]) continue;
            drawn_bits_[i] = bits;
            const CellChar cell = recognise_cell(bits, options_.blocks);
            if (drawn_valid_ && cell == drawn_cells_[i]) continue;
            drawn_cells_[i] = cell;
            draw_cell(row, column, cell);
            changed = true;
        }
    }
    drawn_valid_ = true;
    if (changed) {
        wnoutrefresh(stdscr);
        doupdate();
    }
}

void TerminalDisplay::draw_cell(int row, int column, CellChar cell) {
    const wchar_t ch =
        unicode_ ? static_cast<wchar_t>(cell.ch) : static_cast<wchar_t>(ascii_stand_in(cell.ch));
    const wchar_t text[2] = {ch, L'\0'};
    cchar_t out{};
    const attr_t attributes = cell.inverse ? A_REVERSE : A_NORMAL;
    setcchar(&out, text, attributes, 0, nullptr);
    // In the terminal's last cell curses reports that it could not move on; the cell is drawn.
    mvwadd_wch(stdscr, row - 1, column - 1, &out);
}

void TerminalDisplay::show_size_request() {
    const int columns = getmaxx(stdscr);
    const int rows = getmaxy(stdscr);
    werase(stdscr);
    int y = 0;
    const bool cells_fit = rows >= kMinRows && columns >= kColumns;
    const std::vector<std::string> lines =
        cells_fit ? pixel_size_request_lines(columns, pixel_area(graphics_, columns, rows),
                                             scaled_size(Scale{1, 1}))
                  : size_request_lines(columns, rows, kColumns, kMinRows);
    for (const std::string& line : lines) {
        if (y < rows) mvwaddnstr(stdscr, y++, 0, line.c_str(), columns);
    }
    wnoutrefresh(stdscr);
    doupdate();
    showing_size_request_ = true;
}

void TerminalDisplay::resize() {
    if (session_ == nullptr) return;
    winsize size{};
    if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_row > 0 && size.ws_col > 0) {
        resizeterm(size.ws_row, size.ws_col);
    }
    remove_picture();
    take_size();
    showing_size_request_ = false;
    werase(stdscr);
    clearok(curscr, TRUE);  // the terminal may have reflowed or lost what it showed
    forget_drawn_cells();
}

void TerminalDisplay::ring_bell() {
    if (session_ != nullptr) beep();
}

void TerminalDisplay::close() {
    if (session_ == nullptr) return;
    close_pixels();
    curs_set(1);
    endwin();
    delscreen(session_);
    session_ = nullptr;
}

}  // namespace vortlen
