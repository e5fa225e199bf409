// The text screen: printing with its control codes, wrapping, scrolling, tab, clear, drawing.
#include "console/screen.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "console/font.h"

namespace vortlen {
namespace {

struct Cursor {
    int row;
    int column;
    bool operator==(const Cursor&) const = default;
};

Cursor cursor_of(const Screen& s) { return {s.cursor_row(), s.cursor_column()}; }

std::string repeat(char c, int n) { return std::string(static_cast<std::size_t>(n), c); }

// Each control code, from a few starting positions: where the cursor goes.
struct ControlCase {
    std::uint8_t code;
    Cursor from;
    Cursor to;
};

TEST(ScreenPrint, ControlCodesMoveTheCursorAsTheTableSays) {
    const ControlCase cases[] = {
        {7, {5, 10}, {5, 10}},    // bell: nothing moves
        {9, {3, 1}, {3, 9}},      // tab from column 1: eight blanks
        {9, {3, 8}, {3, 9}},      // from column 8: one blank
        {9, {3, 9}, {3, 17}},     // from a tab stop: a whole stop further
        {9, {3, 77}, {4, 1}},     // the blanks wrap like characters
        {10, {3, 40}, {4, 1}},    // line feed ends the line
        {13, {3, 40}, {4, 1}},    // carriage return ends the line
        {11, {9, 33}, {1, 1}},    // home
        {28, {2, 5}, {2, 6}},     // right
        {28, {2, 80}, {3, 1}},    // right from column 80: next row
        {28, {24, 80}, {24, 80}}, // right at the very last cell: stays
        {29, {2, 5}, {2, 4}},     // left
        {29, {2, 1}, {1, 80}},    // left from column 1: previous row
        {29, {1, 1}, {1, 1}},     // left at the first cell: nothing
        {30, {5, 7}, {4, 7}},     // up
        {30, {1, 7}, {1, 7}},     // up on row 1: nothing
        {31, {5, 7}, {6, 7}},     // down
        {31, {24, 7}, {24, 7}},   // down on row 24: nothing, no scroll
        {8, {5, 7}, {5, 8}},      // 8 is drawn as a character, not a backspace
        {127, {5, 7}, {5, 8}},    // so is 127
    };
    for (const auto& c : cases) {
        int bells = 0;
        Screen screen([&] { ++bells; });
        screen.set_cursor(c.from.row, c.from.column);
        screen.print_byte(c.code);
        EXPECT_EQ(cursor_of(screen), c.to) << "code " << int{c.code} << " from " << c.from.row
                                           << "," << c.from.column;
        EXPECT_EQ(bells, c.code == 7 ? 1 : 0) << "code " << int{c.code};
    }
}

TEST(ScreenPrint, CharacterReplacesTheWholeCellWithItsGlyph) {
    Screen screen;
    screen.bitmap().set_cell(1, 1, ~CellBits{0});
    screen.print("A");
    EXPECT_EQ(screen.bitmap().cell(1, 1), kFontGlyphs['A']);
    screen.set_cursor(1, 1);
    screen.print(" ");
    EXPECT_EQ(screen.bitmap().cell(1, 1), CellBits{0});
    screen.print(std::string(1, '\x08'));
    EXPECT_EQ(screen.bitmap().cell(1, 2), kFontGlyphs[8]);
}

TEST(ScreenPrint, EightyCharactersFromColumnOneEndOnTheNextRow) {
    Screen screen;
    screen.print(repeat('x', 80));
    EXPECT_EQ(cursor_of(screen), (Cursor{2, 1}));
    EXPECT_EQ(screen.bitmap().cell(1, 80), kFontGlyphs['x']);
}

TEST(ScreenPrint, AStringThatWouldPassColumn80StartsOnTheNextRow) {
    Screen screen;
    screen.set_cursor(3, 30);
    screen.print(repeat('y', 60));
    EXPECT_EQ(screen.bitmap().cell(3, 30), CellBits{0});
    EXPECT_EQ(screen.bitmap().cell(4, 1), kFontGlyphs['y']);
    EXPECT_EQ(cursor_of(screen), (Cursor{4, 61}));

    Screen exact;  // 51 characters from column 30 end exactly in column 80: no line end first
    exact.set_cursor(3, 30);
    exact.print(repeat('y', 51));
    EXPECT_EQ(exact.bitmap().cell(3, 80), kFontGlyphs['y']);
    EXPECT_EQ(cursor_of(exact), (Cursor{4, 1}));
}

TEST(ScreenScroll, ACharacterInColumn80OfRow24ScrollsAtOnce) {
    Screen screen;
    screen.set_cursor(1, 1);
    screen.print("top");
    screen.set_cursor(24, 80);
    screen.print("z");
    EXPECT_EQ(cursor_of(screen), (Cursor{24, 1}));
    EXPECT_EQ(screen.bitmap().cell(23, 80), kFontGlyphs['z']);  // moved up one row
    EXPECT_EQ(screen.bitmap().cell(24, 80), CellBits{0});
    EXPECT_EQ(screen.bitmap().cell(1, 1), CellBits{0});        // "top" is gone
}

TEST(ScreenScroll, EightyCharactersOnRow24ScrollAtOnce) {
    Screen screen;
    screen.set_cursor(24, 1);
    screen.print(repeat('q', 80));
    EXPECT_EQ(cursor_of(screen), (Cursor{24, 1}));
    EXPECT_EQ(screen.bitmap().cell(23, 1), kFontGlyphs['q']);
    EXPECT_EQ(screen.bitmap().cell(24, 1), CellBits{0});
}

TEST(ScreenScroll, EndLineOnRow24ScrollsAndRow25StaysBlank) {
    Screen screen;
    screen.set_cursor(2, 1);
    screen.print("second");
    screen.bitmap().set_cell(25, 1, ~CellBits{0});  // never drawn by the program; moves up too
    screen.set_cursor(24, 5);
    screen.end_line();
    EXPECT_EQ(cursor_of(screen), (Cursor{24, 1}));
    EXPECT_EQ(screen.bitmap().cell(1, 1), kFontGlyphs['s']);
    EXPECT_EQ(screen.bitmap().cell(24, 1), ~CellBits{0});
    EXPECT_EQ(screen.bitmap().cell(25, 1), CellBits{0});
}

TEST(ScreenTab, MovesRightWithBlanksOrEndsTheLineFirst) {
    struct TabCase {
        int n;
        Cursor from;
        Cursor to;
    };
    const TabCase cases[] = {
        {5, {1, 10}, {2, 5}},    // left of the cursor: line end first, then four blanks
        {5, {1, 5}, {1, 5}},     // already there: nothing
        {22, {23, 1}, {23, 22}},
        {81, {1, 1}, {1, 1}},    // 81 is column 1 again
        {100, {1, 1}, {1, 20}},  // (100 - 1) mod 80 + 1
        {256, {1, 1}, {1, 16}},
        {257, {1, 10}, {2, 1}},  // beyond 256: column 1
        {0, {1, 10}, {2, 1}},
        {-3, {1, 1}, {1, 1}},
    };
    for (const auto& c : cases) {
        Screen screen;
        screen.bitmap().bytes.fill(0xFF);
        screen.set_cursor(c.from.row, c.from.column);
        screen.tab(c.n);
        EXPECT_EQ(cursor_of(screen), c.to) << "tab " << c.n;
        for (int col = 1; col < c.to.column; ++col) {
            if (c.to.row != c.from.row || col >= c.from.column) {
                EXPECT_EQ(screen.bitmap().cell(c.to.row, col), CellBits{0}) << "tab " << c.n;
            }
        }
    }
}

TEST(ScreenClear, BlanksAllRowsAndHomesTheCursor) {
    Screen screen;
    screen.bitmap().bytes.fill(0xAA);
    screen.set_cursor(12, 40);
    screen.print(std::string(1, '\x0C'));
    EXPECT_EQ(screen.bitmap(), Bitmap{});
    EXPECT_EQ(cursor_of(screen), (Cursor{1, 1}));
}

TEST(ScreenDraw, SetPixelIgnoresPointsOffTheBitmap) {
    Screen screen;
    screen.set_pixel(2, 0);
    screen.set_pixel(4, 1);
    screen.set_pixel(-1, 5);
    screen.set_pixel(640, 5);
    screen.set_pixel(5, 200);
    screen.set_pixel(std::numeric_limits<int>::max(), std::numeric_limits<int>::min());
    EXPECT_TRUE(screen.bitmap().pixel(2, 0));
    EXPECT_TRUE(screen.bitmap().pixel(4, 1));
    int lit = 0;
    for (auto b : screen.bitmap().bytes) lit += __builtin_popcount(b);
    EXPECT_EQ(lit, 2);
}

TEST(ScreenDraw, LinesIncludeBothEndsAndAreClipped) {
    Screen screen;
    screen.draw_line(10, 3, 14, 3);  // exactly five pixels
    screen.draw_line(636, 4, 640, 4);
    screen.draw_line(-5, 250, -1, 250);  // wholly outside
    screen.draw_line(0, 10, 3, 13);      // a diagonal
    int lit = 0;
    for (auto b : screen.bitmap().bytes) lit += __builtin_popcount(b);
    EXPECT_EQ(lit, 5 + 4 + 4);
    for (int x = 10; x <= 14; ++x) EXPECT_TRUE(screen.bitmap().pixel(x, 3));
    for (int x = 636; x <= 639; ++x) EXPECT_TRUE(screen.bitmap().pixel(x, 4));
    for (int i = 0; i <= 3; ++i) EXPECT_TRUE(screen.bitmap().pixel(i, 10 + i));
}

TEST(ScreenDraw, InvertCellFlipsAll64Pixels) {
    Screen screen;
    screen.print("A");
    screen.invert_cell(1, 1);
    EXPECT_EQ(screen.bitmap().cell(1, 1), ~kFontGlyphs['A']);
    screen.invert_cell(1, 1);
    EXPECT_EQ(screen.bitmap().cell(1, 1), kFontGlyphs['A']);
}

}  // namespace
}  // namespace vortlen

namespace vortlen {
namespace {

// Printing a string draws runs of cells at once; it must leave exactly what drawing each
// character on its own leaves, for every code, every run length and every starting column.
TEST(ScreenPrint, RunsOfCharactersMatchCharacterByCharacter) {
    std::string all;
    for (int code = 0; code < 256; ++code) {
        const auto c = static_cast<std::uint8_t>(code);
        if (c != 7 && c != 9 && !(c >= 10 && c <= 13) && c < 28) all += static_cast<char>(c);
        if (c >= 32) all += static_cast<char>(c);
    }
    for (std::size_t length : {1u, 7u, 8u, 9u, 16u, 23u, 80u}) {
        for (int column : {1, 2, 9, 40, 73}) {
            for (std::size_t from = 0; from + length <= all.size(); from += 37) {
                const std::string text = all.substr(from, length);
                Screen by_run, by_char;
                by_run.set_cursor(24, column);
                by_char.set_cursor(24, column);
                by_run.print(text);
                if (static_cast<std::size_t>(column - 1) + length > 80) by_char.end_line();
                for (char c : text) by_char.draw_character(static_cast<std::uint8_t>(c));
                ASSERT_EQ(by_run.bitmap(), by_char.bitmap())
                    << "length " << length << " column " << column;
                ASSERT_EQ(by_run.cursor_column(), by_char.cursor_column());
                ASSERT_EQ(by_run.cursor_row(), by_char.cursor_row());
            }
        }
    }
}

}  // namespace
}  // namespace vortlen
