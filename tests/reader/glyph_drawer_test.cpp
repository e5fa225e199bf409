// The block-graphics glyphs: the table of 64 patterns and the glyph drawer's cells and pixels.
#include <gtest/gtest.h>

#include <string>

#include "console/console.h"
#include "console/font.h"
#include "host/headless/headless_host.h"
#include "reader/glyph_table.h"
#include "reader/line_renderer.h"

namespace vortlen {
namespace {

struct PatternCase {
    int m;
    const char* pattern;
};

TEST(GlyphTable, PatternsFollowTheBlockBits) {
    const PatternCase cases[] = {
        {0, "0000000000000000"},  {1, "1010100000000000"},  {2, "0101010000000000"},
        {4, "0000001010100000"},  {16, "0000000000001010"}, {32, "0000000000000101"},
        {21, "1010101010101010"}, {42, "0101010101010101"}, {63, "1111111111111111"},
        {9, "1010100101010000"},
    };
    GlyphTable table;
    table.build();
    for (const PatternCase& c : cases) {
        EXPECT_EQ(table.pattern(c.m), c.pattern) << "m = " << c.m;
        EXPECT_EQ(table.pattern_for(static_cast<std::uint8_t>(128 + c.m)), c.pattern);
    }
}

TEST(GlyphTable, CodesOutsideTheBlockRangeHaveTheEmptyPattern) {
    GlyphTable table;
    table.build();
    for (const int code : {0, 65, 127, 192, 200, 255}) {
        EXPECT_EQ(table.pattern_for(static_cast<std::uint8_t>(code)), "") << code;
    }
}

// A console on a headless host with a built glyph table and a renderer over them.
class GlyphDrawer : public ::testing::Test {
protected:
    GlyphDrawer() { glyph_table_.build(); }

    // Draws `code` with the cursor at (row, column).
    void draw_at(int row, int column, std::uint8_t code) {
        console_.screen().set_cursor(row, column);
        renderer_.draw_glyph(code);
    }
    CellBits cell(int row, int column) const {
        return console_.screen().bitmap().cell(row, column);
    }

    HeadlessHost host_;
    Console console_{host_};
    GlyphTable glyph_table_;
    LineRenderer renderer_{console_, glyph_table_};
};

// A cell of the same byte in every pixel row from `first` to `last`.
CellBits rows_of(std::uint8_t byte, int first, int last) {
    CellBits bits = 0;
    for (int row = first; row <= last; ++row) bits |= CellBits{byte} << (56 - 8 * row);
    return bits;
}

TEST_F(GlyphDrawer, DrawsFivePixelSegmentsIntoTheCellAndTheNextCellsFirstPixel) {
    struct Case {
        std::uint8_t code;
        CellBits cell;
        CellBits next_cell;
    };
    const Case cases[] = {
        {128, 0, 0},
        {129, rows_of(0xF8, 0, 2), 0},                    // top left: pixels 0-4, rows 0-2
        {130, rows_of(0x0F, 0, 2), rows_of(0x80, 0, 2)},  // top right: 4-7 and one more
        {176, rows_of(0xF8, 6, 7) | rows_of(0x0F, 6, 7), rows_of(0x80, 6, 7)},  // bottom row
        {191, ~CellBits{0}, rows_of(0x80, 0, 7)},  // every row, each spilling over
        {192, 0, 0},                               // no pattern: a blank cell
        {255, 0, 0},
    };
    for (const Case& c : cases) {
        console_.clear_screen();
        console_.print("XX");  // something for the drawer to blank
        draw_at(1, 1, c.code);
        EXPECT_EQ(cell(1, 1), c.cell) << "code " << int{c.code};
        EXPECT_EQ(cell(1, 2), c.next_cell | kFontGlyphs['X']) << "code " << int{c.code};
        EXPECT_EQ(console_.cursor_column(), 2);
    }
}

TEST_F(GlyphDrawer, ShowLineBlanksTheSpilledPixelWithTheNextCharacter) {
    renderer_.show_line("\xbf");
    EXPECT_EQ(cell(1, 1), ~CellBits{0});
    EXPECT_EQ(cell(1, 2), 0u);  // the blank that ends the line replaced the whole cell
    EXPECT_EQ(console_.cursor_row(), 2);
    EXPECT_EQ(console_.cursor_column(), 1);
}

// In column 80 the blank wraps the cursor first, but the pattern still lands in the cell taken
// before; the spilled pixel lies off the screen and is clipped, not moved to the next row.
TEST_F(GlyphDrawer, BlockInColumnEightyIsDrawnThereAndClipped) {
    draw_at(3, 80, 191);
    EXPECT_EQ(cell(3, 80), ~CellBits{0});
    EXPECT_EQ(cell(4, 1), 0u);
    EXPECT_EQ(cell(3, 1), 0u);
    EXPECT_EQ(console_.cursor_row(), 4);
    EXPECT_EQ(console_.cursor_column(), 1);
}

// On row 24 the blank in column 80 scrolls the screen at once; the pattern goes to the position
// taken before, which is now one text row below the blank.
TEST_F(GlyphDrawer, BlockThatScrollsTheScreenLandsOneRowBelowItsBlank) {
    console_.screen().set_cursor(24, 1);
    console_.print(std::string(79, 'A'));
    renderer_.draw_glyph(129);
    EXPECT_EQ(cell(23, 1), kFontGlyphs['A']);  // row 24 moved up
    EXPECT_EQ(cell(23, 80), 0u);               // the blank
    EXPECT_EQ(cell(24, 80), rows_of(0xF8, 0, 2));
    EXPECT_EQ(cell(24, 1), 0u);
    EXPECT_EQ(console_.cursor_row(), 24);
    EXPECT_EQ(console_.cursor_column(), 1);
}

TEST_F(GlyphDrawer, ShowLinePrintsControlCodesOneAtATime) {
    // The LF starts a new line; the tab moves to column 9; code 7 rings and draws nothing.
    renderer_.show_line(
        "ab\ncd\t\x07"
        "e");
    EXPECT_EQ(cell(1, 1), kFontGlyphs['a']);
    EXPECT_EQ(cell(2, 1), kFontGlyphs['c']);
    EXPECT_EQ(cell(2, 9), kFontGlyphs['e']);
    EXPECT_EQ(host_.tones(), 1);
    EXPECT_EQ(console_.cursor_row(), 3);
}

TEST_F(GlyphDrawer, EmptyLineIsOneBlankAndALineEnd) {
    console_.print("Z");
    console_.screen().set_cursor(1, 1);
    renderer_.show_line("");
    EXPECT_EQ(cell(1, 1), 0u);
    EXPECT_EQ(console_.cursor_row(), 2);
    EXPECT_EQ(console_.cursor_column(), 1);
}

}  // namespace
}  // namespace vortlen
