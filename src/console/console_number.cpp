// The number question on the screen: the prompt, the echoed line with its inverted cursor cell,
// and the line end; the reading of the value itself lives in number_question.cpp.
#include <cstdint>
#include <optional>
#include <string>

#include "console/console.h"
#include "console/control_codes.h"
#include "console/number_question.h"

namespace vortlen {

namespace {

// Shows the cell under the cursor inverted for as long as it lives, also when the host ends
// the program during the wait.
class InvertedCell {
public:
    InvertedCell(Screen& screen, int row, int column)
        : screen_(screen), row_(row), column_(column) {
        screen_.invert_cell(row_, column_);
    }
    ~InvertedCell() { screen_.invert_cell(row_, column_); }
    InvertedCell(const InvertedCell&) = delete;
    InvertedCell& operator=(const InvertedCell&) = delete;

private:
    Screen& screen_;
    int row_ = 1;
    int column_ = 1;
};

Key wait_with_cursor(Screen& screen, Host& host) {
    const InvertedCell cursor(screen, screen.cursor_row(), screen.cursor_column());
    return host.wait(screen.bitmap());
}

// Takes back one echoed character: the cursor steps back a cell (from column 1 to column 80 of
// the row above; at the top left it stays), blanks it and stays on it.
void erase_one(Screen& screen) {
    int row = screen.cursor_row();
    int column = screen.cursor_column();
    if (column > 1) {
        --column;
    } else if (row > 1) {
        --row;
        column = Screen::kColumns;
    }
    screen.set_cursor(row, column);
    screen.print_byte(' ');
    screen.set_cursor(row, column);
}

// Shows on the screen what one key did to the line.
void echo(Screen& screen, const EditStep& step) {
    switch (step.action) {
        case EditAction::kAppended:
            screen.print_byte(static_cast<std::uint8_t>(step.character));
            break;
        case EditAction::kErased:
            for (std::size_t i = 0; i < step.erased_count; ++i) erase_one(screen);
            break;
        case EditAction::kIgnored:
        case EditAction::kDone:
            break;
    }
}

}  // namespace

std::optional<std::string> Console::typed_line(std::size_t max_length, std::string_view start,
                                               bool may_give_up) {
    NumberLine line(max_length, start);
    for (const char c : line.text()) screen_.print_byte(static_cast<std::uint8_t>(c));
    while (!line.done()) {
        // Keys typed while the program worked (a search) come first, as wait_key() takes them.
        const std::optional<Key> kept = next_kept_key();
        const Key key = kept ? *kept : wait_with_cursor(screen_, host_);
        if (may_give_up && key == Key::character(control::kEscape) && line.text().empty()) {
            screen_.end_line();
            return std::nullopt;
        }
        echo(screen_, line.apply(key));
    }
    screen_.end_line();
    return line.text();
}

double Console::ask_number_value() {
    screen_.print("? ");
    return round_half_even(parse_number(*typed_line(NumberLine::kMaxLength)));
}

std::optional<std::string> Console::ask_text(std::size_t max_length, std::string_view start) {
    return typed_line(max_length, start, true);
}

std::int16_t Console::ask_number(int location) {
    const std::optional<std::int16_t> number = to_int16(ask_number_value());
    if (!number) throw FatalError{err::kOverflow, location, "number out of range"};
    return *number;
}

}  // namespace vortlen
