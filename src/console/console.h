// The console services the reader uses: screen, keyboard, the number question, files, the end of
// the program and the fatal report. One console object owns them all for the whole run.
#pragma once

#include <array>
#include <cstdint>
#include <cstdio>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "console/errors.h"
#include "console/host.h"
#include "console/issue_source.h"
#include "console/screen.h"

namespace vortlen {

class TextReader;
class RecordFile;

class Console {
public:
    static constexpr int kRecordBytes = 128;

    // The files are those of `issue`, which outlives the console.
    Console(Host& host, const IssueSource& issue);
    // A console with no issue: every file is missing (the screen and keyboard alone).
    explicit Console(Host& host);
    ~Console();
    Console(const Console&) = delete;
    Console& operator=(const Console&) = delete;

    // --- Screen ---
    void set_graphics_screen();
    void clear_screen() { screen_.clear(); }
    void print(std::string_view text) { screen_.print(text); }
    // The bytes one after the other, as printing each alone would (no line-end rule).
    void print_bytes(std::string_view bytes) { screen_.print_bytes(bytes); }
    void end_line() { screen_.end_line(); }
    void tab(int n) { screen_.tab(n); }
    int cursor_column() const { return screen_.cursor_column(); }
    int cursor_row() const { return screen_.cursor_row(); }
    void set_pixel(int x, int y) { screen_.set_pixel(x, y); }
    void draw_line(int x1, int y1, int x2, int y2) { screen_.draw_line(x1, y1, x2, y2); }
    const Screen& screen() const { return screen_; }
    Screen& screen() { return screen_; }

    // Shows the screen as it is now, without waiting for anything (a screen that stays up while
    // the program works on).
    void present() { host_.present(screen_.bitmap()); }

    // --- Keyboard ---
    // Returns at once: "" when no key waits, one character, or a 0 byte and the scan code.
    std::string poll();
    // Polls until a key arrives, as a blocking wait that presents the screen first.
    std::string wait_key();
    // Lets the host look outside while the program waits on work of its own (every few tens of
    // milliseconds): Ctrl-C, a signal or a closed window ends the program here (ProgramExit).
    // Keys typed meanwhile are kept, in order, for the next poll() and wait_key(), of this
    // console or of one it runs an issue on.
    void look_outside();
    // Whether a key `wanted` picks is among the keys look_outside() kept; if so, it is taken with
    // the keys kept before it (a key that stops the work outranks what was typed ahead of it).
    bool take_kept_key(const std::function<bool(const std::string&)>& wanted);

    // The number question: "? ", the typed line, the line end; the value rounded half to even,
    // not yet checked against the 16-bit range.
    double ask_number_value();
    // The same, with the range check: outside -32768..32767 is fatal error 6.
    std::int16_t ask_number(int location);
    // A line of text typed at the cursor, edited as the number question's line is, of at most
    // `max_length` characters; then the line end. No prompt of its own. The line starts out
    // holding `start` (shown at the cursor, to be kept, edited or cleared with Esc); Esc on a
    // line already empty gives the question up, and nothing is returned.
    std::optional<std::string> ask_text(std::size_t max_length, std::string_view start = {});

    // --- Files (only ever file 1) ---
    void open_for_reading(std::string_view name, int location);
    std::string read_line(int location);
    bool end_of_file() const;
    // Opens read-only; a missing file reads as empty and is never created.
    void open_for_records(std::string_view name, int location);
    void read_next_record(int location);
    const std::array<std::uint8_t, kRecordBytes>& record_buffer() const { return record_; }
    void close_all_files();

    // --- The end ---
    // Ends the program with status 0; does not return.
    [[noreturn]] void end_program();

    const IssueSource& issue() const { return issue_; }

    // The fatal report on the screen: "Error", the number, " at pgm-ctr:", the location.
    void print_fatal_report(const FatalError& error);

    // --- Where the program is: the host's title ---
    // The place of the issue this console reads ("1984/issue10.dsk"), named in the title as it
    // is given (title_place makes one of a path).
    void set_place(std::string place) { place_ = std::move(place); }
    // Names where the reader is: "VORTLEN", then the place where there is one, then `entry`
    // where given (its bytes outside 32 to 126 as "?", trailing blanks cut).
    void show_title(std::string_view entry = {});

    // --- Where the program is: the screen's address ---
    // Names the screen about to wait as `part` with `value` (ScreenAddress::put), and what S
    // takes on it for a name (none: nothing is looked up there), for the host's set_where().
    // The consoles of the issues run from this one add their parts to the same address.
    void show_where(AddressPart part, std::string value,
                    std::function<int(std::string_view)> number_of = {});

    // --- An issue opened from inside the program (the shelf) ---
    // Runs `body` on a console of its own over the same host with the files of `issue`, which
    // starts as a console does at the program's start. A fatal error does not end the program:
    // its report line, after `report_name` and ": ", is kept for the program's end (first, so
    // that a signal during what follows loses nothing), its report is shown on that console's
    // screen, the tones finish, the files close, and after a key the screen is cleared. Anything
    // else `body` throws (ProgramExit among it) passes on. True when a fatal error ended it.
    bool run_issue(const IssueSource& issue, std::string_view report_name,
                   const std::function<void(Console&)>& body);
    // A report line to be written to the program's report after the display is restored, however
    // the program ends, before the report line of a fatal error that ends it.
    void keep_report_line(std::string line) { kept_report_lines_.push_back(std::move(line)); }
    const std::vector<std::string>& kept_report_lines() const { return kept_report_lines_; }

private:
    // The typed line; nothing where `may_give_up` and Esc came on an empty line.
    std::optional<std::string> typed_line(std::size_t max_length, std::string_view start = {},
                                          bool may_give_up = false);
    std::optional<Key> next_kept_key();

    Host& host_;
    const IssueSource& issue_;
    bool graphics_mode_ = false;
    Screen screen_;
    std::unique_ptr<TextReader> text_file_;
    std::unique_ptr<RecordFile> record_file_;
    std::array<std::uint8_t, kRecordBytes> record_{};
    std::vector<std::string> kept_report_lines_;
    std::string place_;  // named in the title
    // The address of the screen shown, shared with the consoles of the issues run from this one.
    std::shared_ptr<ScreenWhere> where_ = std::make_shared<ScreenWhere>();
    // The keys look_outside() took, shared with the consoles of the issues run from this one.
    std::shared_ptr<std::deque<Key>> kept_keys_ = std::make_shared<std::deque<Key>>();
};

// Runs `body` on a console over `host` with the files of `issue`, and ends the program the one way
// it ends: for a fatal error the report is printed on the screen first; then the tones finish,
// files close, the host holds the report in view where it must, and the host restores the display.
// After a fatal error the report's line goes to `report` (standard error in the programs). Returns
// the exit status: 0 after the quit key, 1 after a fatal error, or the status a host ended with (a
// signal during the end's waits included). Any other exception (a host's own failure, the
// headless host out of keys) ends the program the same way, the display restored, and is then
// thrown on to the caller.
int run_program(Host& host, const IssueSource& issue, const std::function<void(Console&)>& body,
                std::FILE* report);
// The same for a program whose own console has no files (the shelf opens its issues itself).
int run_program(Host& host, const std::function<void(Console&)>& body, std::FILE* report);

// "Error 53 at pgm-ctr: 12 (file not found: INDEX.DOC)"
std::string report_line(const FatalError& error);

// The place the title names for an issue at `path` (as typed, or as the shelf gives it),
// printable as a message writes a name. A path whose last step is "." or ".." (the current
// folder, where no path was given) says nothing of where the reader is: its folder is named by
// its own name instead ("samples/issue/." as "samples/issue", "." in /home/ann/issue12 as
// "issue12", "/" for the root), or the path as it is where the folder cannot be found.
std::string title_place(std::string_view path);

}  // namespace vortlen
