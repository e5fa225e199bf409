// Runs arbitrary bytes as keys through the number question of a real console. Must hold for
// every input: nothing crashes; at every wait the cell under the cursor is shown inverted; the
// answer is the rounded reading of the text the keys leave on the line, modelled here on its own
// from the keys; and, where the echo cannot have scrolled, the screen shows exactly the prompt
// and that text, with the cursor at the start of the next row.
//
// Input: byte 0 picks the starting row (and, in its top bit, the range-checked question), byte 1
// the starting column; every further byte is one key, except that a 0 byte and the byte after
// it are one key without a character and that scan code, as the keyboard poll delivers them.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <utility>

#include "console/console.h"
#include "console/control_codes.h"
#include "console/font.h"
#include "console/number_question.h"

namespace {

using vortlen::Bitmap;
using vortlen::Key;

void require(bool condition) {
    if (!condition) __builtin_trap();
}

// A host that hands out the keys it was given, then Enter, and checks the cursor cell whenever
// the console waits.
class KeyListHost : public vortlen::Host {
public:
    explicit KeyListHost(std::deque<Key> keys) : keys_(std::move(keys)) {}

    void watch(const vortlen::Screen& screen) { screen_ = &screen; }

    void present(const Bitmap&) override {}
    std::optional<Key> poll(const Bitmap&) override { return next(); }
    Key wait(const Bitmap& bitmap) override {
        // The cursor always stands just past the typed text, on a cell that is blank.
        if (screen_ != nullptr) {
            require(bitmap.cell(screen_->cursor_row(), screen_->cursor_column()) ==
                    ~vortlen::kFontGlyphs[' ']);
        }
        return next();
    }
    void tone() override {}
    void finish_tones() override {}
    void restore(const Bitmap&) override {}

private:
    Key next() {
        if (keys_.empty()) return Key::character(vortlen::control::kCarriageReturn);  // Enter
        const Key key = keys_.front();
        keys_.pop_front();
        return key;
    }

    std::deque<Key> keys_;
    const vortlen::Screen* screen_ = nullptr;
};

std::deque<Key> keys_from(const std::uint8_t* data, std::size_t size) {
    std::deque<Key> keys;
    for (std::size_t i = 0; i < size; ++i) {
        if (data[i] != 0) {
            keys.push_back(Key::character(data[i]));
        } else if (i + 1 < size) {
            keys.push_back(Key::extended(data[++i]));
        }
    }
    keys.push_back(Key::character(vortlen::control::kCarriageReturn));  // Enter ends the question
    return keys;
}

// What the line holds when Enter comes, and the longest it ever was (the cells ever echoed).
struct TypedLine {
    std::string text;
    std::size_t longest = 0;
};

TypedLine model_line(const std::deque<Key>& keys) {
    TypedLine line;
    for (const Key& key : keys) {
        if (key.code == 13) break;
        const bool erase_one = key.code == 8 || (key.code == 0 && key.scan == 75);
        if (erase_one && !line.text.empty()) line.text.pop_back();
        if (key.code == 27) line.text.clear();
        if (key.code >= 32 && key.code <= 126 && line.text.size() < 255) {
            line.text += static_cast<char>(key.code);
        }
        line.longest = std::max(line.longest, line.text.size());
    }
    return line;
}

constexpr int kCells = 24 * 80;

// The screen the question must leave when it started at (row, column) on a blank screen, or
// nothing when its echo or its line end may have scrolled.
std::optional<Bitmap> expected_screen(int row, int column, const TypedLine& line) {
    // A prompt that would pass column 80 starts on the next row.
    const int prompt = column == 80 ? row * 80 : (row - 1) * 80 + (column - 1);
    const int text_start = prompt + 2;
    const int cursor = text_start + static_cast<int>(line.text.size());
    const int furthest_printed = text_start + static_cast<int>(line.longest) - 1;
    if (column == 80 && row == 24) return std::nullopt;
    if (furthest_printed >= kCells - 1 || cursor / 80 + 1 >= 24) return std::nullopt;
    Bitmap screen;
    const std::string shown = "? " + line.text;
    for (std::size_t i = 0; i < shown.size(); ++i) {
        const int cell = prompt + static_cast<int>(i);
        screen.set_cell(cell / 80 + 1, cell % 80 + 1,
                        vortlen::kFontGlyphs[static_cast<std::uint8_t>(shown[i])]);
    }
    return screen;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2) return 0;
    const bool range_checked = (data[0] & 0x80) != 0;
    const int row = 1 + (data[0] & 0x7F) % 24;
    const int column = 1 + data[1] % 80;
    const std::deque<Key> keys = keys_from(data + 2, size - 2);
    const TypedLine line = model_line(keys);
    const double expected = vortlen::round_half_even(vortlen::parse_number(line.text));

    KeyListHost host(keys);
    vortlen::Console console(host);
    host.watch(console.screen());
    console.screen().set_cursor(row, column);
    if (range_checked) {
        const std::optional<std::int16_t> in_range = vortlen::to_int16(expected);
        try {
            const std::int16_t number = console.ask_number(1);
            require(in_range && number == *in_range);
        } catch (const vortlen::FatalError& error) {
            require(!in_range && error.error == vortlen::err::kOverflow);
        }
    } else {
        require(console.ask_number_value() == expected);
    }

    if (const std::optional<Bitmap> screen = expected_screen(row, column, line)) {
        require(console.screen().bitmap() == *screen);
        const int prompt = column == 80 ? row * 80 : (row - 1) * 80 + (column - 1);
        const int cursor = prompt + 2 + static_cast<int>(line.text.size());
        require(console.cursor_row() == cursor / 80 + 2 && console.cursor_column() == 1);
    }
    return 0;
}
