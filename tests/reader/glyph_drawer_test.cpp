// The block-graphics glyphs: the table of 64 patterns and the glyph drawer's cells and pixels.
#include <gtest/gtest.h>

#include <string>
#include <vector>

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

// The line as it shows printed one byte at a time, block graphics drawn cell by cell: what
// show_line must give, whatever way it takes.
void show_byte_by_byte(Console& console, const LineRenderer& renderer, std::string_view line) {
    for (const char& character : line) {
        const auto code = static_cast<std::uint8_t>(character);
        if (code > 127) {
            renderer.draw_glyph(code);
        } else {
            console.print(std::string_view(&character, 1));
        }
    }
    console.print(" ");
    console.end_line();
}

// Lines of every kind, the same in every run: every code in order and backwards, then lines
// mostly of text with block graphics and control codes among it, 0 to 255 bytes long.
std::vector<std::string> mixed_lines() {
    std::string every_code;
    for (int code = 0; code < 256; ++code) every_code += static_cast<char>(code);
    std::vector<std::string> lines{every_code, std::string(every_code.rbegin(), every_code.rend())};
    const std::string controls = "\x07\t\n\v\f\r\x1c\x1d\x1e\x1f";
    std::uint32_t noise = 12345;
    const auto next = [&noise](std::uint32_t below) {
        noise = noise * 1664525u + 1013904223u;
        return (noise >> 8) % below;
    };
    for (int n = 0; n < 300; ++n) {
        std::string line(next(256), ' ');
        for (char& byte : line) {
            const std::uint32_t kind = next(20);
            if (kind < 14) {
                byte = static_cast<char>(32 + next(96));  // text, code 127 included
            } else if (kind < 17) {
                byte = static_cast<char>(128 + next(128));  // block graphics and codes above
            } else if (kind < 19) {
                byte = controls[next(static_cast<std::uint32_t>(controls.size()))];
            } else {
                byte = static_cast<char>(next(32));  // any code below 32
            }
        }
        lines.push_back(line);
    }
    return lines;
}

TEST(ShowLine, DrawsEveryLineAsPrintingItByteByByteWould) {
    HeadlessHost fast_host;
    HeadlessHost reference_host;
    Console fast(fast_host);
    Console reference(reference_host);
    GlyphTable glyph_table;
    glyph_table.build();
    const LineRenderer fast_renderer(fast, glyph_table);
    const LineRenderer reference_renderer(reference, glyph_table);
    const std::vector<std::string> lines = mixed_lines();
    // Each line from where the one before left the cursor, and from a few places of its own.
    const int starts[][2] = {{0, 0}, {1, 1}, {5, 37}, {12, 80}, {24, 1}, {24, 75}};
    for (std::size_t n = 0; n < lines.size(); ++n) {
        const auto& start = starts[n % std::size(starts)];
        if (start[0] != 0) {
            fast.screen().set_cursor(start[0], start[1]);
            reference.screen().set_cursor(start[0], start[1]);
        }
        fast_renderer.show_line(lines[n]);
        show_byte_by_byte(reference, reference_renderer, lines[n]);
        ASSERT_EQ(fast.screen().bitmap().bytes, reference.screen().bitmap().bytes) << "line " << n;
        ASSERT_EQ(fast.cursor_row(), reference.cursor_row()) << "line " << n;
        ASSERT_EQ(fast.cursor_column(), reference.cursor_column()) << "line " << n;
        ASSERT_EQ(fast_host.tones(), reference_host.tones()) << "line " << n;
    }
    EXPECT_GT(fast_host.tones(), 0);  // the bells were among them
}

}  // namespace
}  // namespace vortlen
