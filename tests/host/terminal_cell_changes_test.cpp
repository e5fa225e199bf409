// The changed cells as terminal bytes: played on a small model of an ANSI terminal, the bytes
// must leave exactly the new screen, whatever stood there before.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "console/cp437.h"
#include "console/utf8.h"
#include "host/terminal/cell_changes.h"

namespace vortlen {
namespace {

constexpr int kRows = 24;
constexpr int kColumns = 80;
using Cells = std::vector<CellChar>;

TerminalControls ansi_controls() {
    TerminalControls controls;
    controls.move = [](int row, int column) {
        return "\x1b[" + std::to_string(row + 1) + ";" + std::to_string(column + 1) + "H";
    };
    controls.forward = [](int columns) { return "\x1b[" + std::to_string(columns) + "C"; };
    controls.carriage_return = "\r";
    controls.down = "\n";
    controls.clear = "\x1b[H\x1b[2J";
    controls.erase_line = "\x1b[K";
    controls.normal = "\x1b[0m";
    controls.reverse = "\x1b[7m";
    return controls;
}

CellChanges changes_for(TerminalControls controls = ansi_controls()) {
    return CellChanges(
        std::move(controls), [](std::string& out, char32_t ch) { append_utf8(out, ch); }, kColumns);
}

// An ANSI terminal as far as the bytes above use it: moves, clearing, erasing, two videos, text.
class TerminalModel {
public:
    explicit TerminalModel(Cells shown) : cells_(std::move(shown)) {}

    void play(const std::string& bytes) {
        for (std::size_t i = 0; i < bytes.size();) {
            if (bytes[i] == '\x1b') {
                i = control(bytes, i);
                continue;
            }
            if (bytes[i] == '\r') {
                column_ = 0;
                ++i;
                continue;
            }
            if (bytes[i] == '\n') {
                ASSERT_LT(row_, kRows - 1) << "a line feed on the last row scrolls";
                ++row_;  // the column stays: the terminal does not add a carriage return
                ++i;
                continue;
            }
            const auto lead = static_cast<unsigned char>(bytes[i]);
            const std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
            char32_t ch = length == 1 ? lead : lead & (0x7Fu >> length);
            for (std::size_t k = 1; k < length; ++k) ch = (ch << 6) | (bytes[i + k] & 0x3Fu);
            i += length;
            ASSERT_LT(column_, kColumns) << "a character written past the last column";
            if (row_ == kRows - 1 && column_ == kColumns - 1) wrote_last_cell_ = true;
            cells_[static_cast<std::size_t>(row_ * kColumns + column_)] = CellChar{ch, reverse_};
            ++column_;
        }
    }
    const Cells& cells() const { return cells_; }
    bool wrote_last_cell() const { return wrote_last_cell_; }

private:
    std::size_t control(const std::string& bytes, std::size_t i) {
        std::size_t end = i + 2;  // after ESC [
        while (end < bytes.size() && !(bytes[end] >= '@' && bytes[end] <= '~')) ++end;
        const std::string parameters = bytes.substr(i + 2, end - i - 2);
        const char final_byte = bytes[end];
        if (final_byte == 'H') {
            const std::size_t semicolon = parameters.find(';');
            row_ = parameters.empty() ? 0 : std::stoi(parameters.substr(0, semicolon)) - 1;
            column_ = semicolon == std::string::npos
                          ? 0
                          : std::stoi(parameters.substr(semicolon + 1)) - 1;
        } else if (final_byte == 'C') {
            column_ += std::stoi(parameters);
        } else if (final_byte == 'J') {
            cells_.assign(cells_.size(), CellChar{});
        } else if (final_byte == 'K') {
            for (int c = column_; c < kColumns; ++c) {
                cells_[static_cast<std::size_t>(row_ * kColumns + c)] = CellChar{};
            }
        } else if (final_byte == 'm') {
            reverse_ = parameters == "7";
        } else {
            ADD_FAILURE() << "unknown control " << parameters << final_byte;
        }
        return end + 1;
    }

    Cells cells_;
    int row_ = 0;
    int column_ = 0;
    bool reverse_ = false;
    bool wrote_last_cell_ = false;
};

// Screens of every kind, the same in every run: text rows of any length, blank rows, inverse
// cells, block sextants, braille.
Cells screen(std::uint32_t seed) {
    Cells cells(static_cast<std::size_t>(kRows * kColumns));
    const auto next = [&seed](std::uint32_t below) {
        seed = seed * 1664525u + 1013904223u;
        return (seed >> 8) % below;
    };
    for (int row = 0; row < kRows; ++row) {
        const auto length = static_cast<int>(next(5) == 0 ? 0 : next(kColumns + 1));
        for (int c = 0; c < length; ++c) {
            CellChar& cell = cells[static_cast<std::size_t>(row * kColumns + c)];
            const std::uint32_t kind = next(20);
            cell.ch = kind < 14   ? static_cast<char32_t>(U'a' + next(26))
                      : kind < 16 ? U' '
                      : kind < 18 ? static_cast<char32_t>(0x1FB00 + next(60))
                                  : static_cast<char32_t>(0x2800 + next(256));
            cell.inverse = next(12) == 0;
        }
    }
    return cells;
}

TEST(CellChanges, LeaveExactlyTheNewScreenFromTheOldOne) {
    CellChanges changes = changes_for();
    for (std::uint32_t seed = 1; seed <= 60; ++seed) {
        const Cells before = screen(seed);
        const Cells after = screen(seed * 7919u);
        TerminalModel terminal(before);
        terminal.play(changes.between(before, after));
        ASSERT_EQ(terminal.cells(), after) << "seed " << seed;
    }
}

TEST(CellChanges, LeaveExactlyTheNewScreenWhereNothingShownIsKnown) {
    CellChanges changes = changes_for();
    for (std::uint32_t seed = 1; seed <= 20; ++seed) {
        const Cells after = screen(seed);
        TerminalModel terminal(screen(seed + 1000));  // whatever stood there
        const std::string bytes = changes.between({}, after);
        terminal.play(bytes);
        ASSERT_EQ(terminal.cells(), after) << "seed " << seed;
        // The clear has blanked every row: nothing is erased after it.
        EXPECT_EQ(bytes.find("\x1b[K"), std::string::npos) << "seed " << seed;
    }
}

TEST(CellChanges, SendNothingForAnUnchangedScreen) {
    CellChanges changes = changes_for();
    const Cells shown = screen(5);
    EXPECT_EQ(changes.between(shown, shown), "");
}

TEST(CellChanges, EraseARowThatTurnsBlankAndWriteOnlyWhatChanged) {
    CellChanges changes = changes_for();
    Cells before(static_cast<std::size_t>(kRows * kColumns));
    Cells after = before;
    for (int c = 0; c < 40; ++c) before[static_cast<std::size_t>(2 * kColumns + c)].ch = U'x';
    after[static_cast<std::size_t>(5 * kColumns + 9)].ch = U'y';
    EXPECT_EQ(changes.between(before, after), "\x1b[0m\x1b[3;1H\x1b[K\x1b[6;10Hy");
}

TEST(CellChanges, WithoutPaintingErasesEveryCellIsWrittenAndNoneErased) {
    TerminalControls controls = ansi_controls();
    controls.erase_paints = false;
    CellChanges changes = changes_for(controls);
    const Cells after = screen(9);
    TerminalModel terminal(screen(10));
    const std::string bytes = changes.between({}, after);
    terminal.play(bytes);
    EXPECT_EQ(terminal.cells(), after);
    EXPECT_EQ(bytes.find("\x1b[2J"), std::string::npos);
    EXPECT_EQ(bytes.find("\x1b[K"), std::string::npos);
}

TEST(CellChanges, LeaveTheLastCellAloneWhereWritingItWouldScroll) {
    TerminalControls controls = ansi_controls();
    controls.last_cell_scrolls = true;
    CellChanges changes = changes_for(controls);
    Cells after(static_cast<std::size_t>(kRows * kColumns), CellChar{U'z', false});
    TerminalModel terminal(Cells(after.size()));
    terminal.play(changes.between(Cells(after.size()), after));
    EXPECT_FALSE(terminal.wrote_last_cell());
    EXPECT_EQ(terminal.cells()[after.size() - 2].ch, U'z');
}

}  // namespace
}  // namespace vortlen
