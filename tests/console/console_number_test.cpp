// The number question on the screen: prompt, echo, erasing, the inverted cursor cell, the line
// end, and the range check, through a console over the scripted host.
#include <gtest/gtest.h>

#include <string>

#include "console/console.h"
#include "console/font.h"
#include "support/scripted_host.h"
#include "support/test_support.h"

namespace vortlen {
namespace {

const Key kBackspace = Key::character(8);
const Key kEnter = Key::character(13);
const Key kEscape = Key::character(27);
const Key kLeft = Key::extended(scan::kLeft);

const CellBits kBlankCell = kFontGlyphs[' '];
const CellBits kCursorCell = ~kFontGlyphs[' '];

struct Cursor {
    int row = 1;
    int column = 1;
    bool operator==(const Cursor&) const = default;
};

Cursor cursor_of(const Console& console) { return {console.cursor_row(), console.cursor_column()}; }

std::string blanks(int n) { return std::string(static_cast<std::size_t>(n), ' '); }

TEST(NumberQuestionOnScreen, PromptsEchoesAndEndsTheLine) {
    ScriptedHost host;
    host.type("12\r");
    Console console(host);
    EXPECT_EQ(console.ask_number_value(), 12.0);
    EXPECT_EQ(glyph_row_text(console.screen().bitmap(), 1), "? 12");
    EXPECT_EQ(cursor_of(console), (Cursor{2, 1}));
    EXPECT_EQ(host.keys_left(), 0u);
}

TEST(NumberQuestionOnScreen, EchoesAtTheCursor) {
    ScriptedHost host;
    host.type("3.5\r");
    Console console(host);
    console.screen().set_cursor(5, 10);
    EXPECT_EQ(console.ask_number_value(), 4.0);
    EXPECT_EQ(glyph_row_text(console.screen().bitmap(), 5), blanks(9) + "? 3.5");
    EXPECT_EQ(cursor_of(console), (Cursor{6, 1}));
}

TEST(NumberQuestionOnScreen, EmptyLineIsZero) {
    ScriptedHost host;
    host.type("\r");
    Console console(host);
    EXPECT_EQ(console.ask_number_value(), 0.0);
    EXPECT_EQ(glyph_row_text(console.screen().bitmap(), 1), "?");
    EXPECT_EQ(console.screen().bitmap().cell(1, 2), kBlankCell);
    EXPECT_EQ(cursor_of(console), (Cursor{2, 1}));
}

TEST(NumberQuestionOnScreen, CursorCellIsInvertedWhileWaitingAndRestoredAfter) {
    ScriptedHost host;
    host.type("1\r");
    Console console(host);
    console.ask_number_value();
    ASSERT_EQ(host.frames().size(), 2u);  // one frame at each wait: before "1", before Enter
    EXPECT_EQ(host.frames()[0].cell(1, 3), kCursorCell);
    EXPECT_EQ(host.frames()[1].cell(1, 3), kFontGlyphs['1']);
    EXPECT_EQ(host.frames()[1].cell(1, 4), kCursorCell);
    EXPECT_EQ(console.screen().bitmap().cell(1, 4), kBlankCell);
}

TEST(NumberQuestionOnScreen, CursorCellIsRestoredWhenTheHostEndsTheWait) {
    ScriptedHost host;
    host.type("12");  // no Enter: the scripted host runs out of keys at the third wait
    Console console(host);
    EXPECT_THROW(console.ask_number_value(), NoKeysLeft);
    EXPECT_EQ(host.frames().back().cell(1, 5), kCursorCell);
    EXPECT_EQ(console.screen().bitmap().cell(1, 5), kBlankCell);
}

TEST(NumberQuestionOnScreen, IgnoredKeysLeaveNoTrace) {
    ScriptedHost host;
    host.type("1");
    for (Key key : {Key::character(1), Key::character(7), Key::character(9), Key::character(200),
                    Key::extended(72), Key::extended(77)}) {
        host.type(key);
    }
    host.type("2\r");
    Console console(host);
    EXPECT_EQ(console.ask_number_value(), 12.0);
    EXPECT_EQ(glyph_row_text(console.screen().bitmap(), 1), "? 12");
    EXPECT_EQ(host.tones(), 0);
}

TEST(NumberQuestionOnScreen, BackspaceAndLeftEraseTheLastCharacter) {
    ScriptedHost host;
    host.type("123");
    host.type(kBackspace);
    host.type(kLeft);
    host.type("4\r");
    Console console(host);
    EXPECT_EQ(console.ask_number_value(), 14.0);
    EXPECT_EQ(glyph_row_text(console.screen().bitmap(), 1), "? 14");
}

TEST(NumberQuestionOnScreen, BackspaceAtColumnOneGoesToColumnEightyOfTheRowAbove) {
    ScriptedHost host;
    host.type("7" + blanks(76) + "8");  // fills row 3 up to column 80
    host.type("9");                     // row 4, column 1
    host.type(kBackspace);
    host.type(kBackspace);
    host.type(kEnter);
    Console console(host);
    console.screen().set_cursor(3, 1);
    EXPECT_EQ(console.ask_number_value(), 7.0);
    const Bitmap& before_enter = host.frames().back();
    EXPECT_EQ(before_enter.cell(3, 80), kCursorCell);
    EXPECT_EQ(before_enter.cell(4, 1), kBlankCell);
    EXPECT_EQ(glyph_row_text(console.screen().bitmap(), 3), "? 7");
    EXPECT_EQ(console.screen().bitmap().cell(3, 80), kBlankCell);
    EXPECT_EQ(cursor_of(console), (Cursor{4, 1}));
}

TEST(NumberQuestionOnScreen, ErasingAfterTheEchoScrolledReachesTheScrolledRow) {
    ScriptedHost host;
    host.type("5" + blanks(76) + "6");  // the last one lands in column 80 of row 24: scroll
    host.type(kBackspace);
    host.type(kEnter);
    Console console(host);
    console.screen().set_cursor(24, 1);
    EXPECT_EQ(console.ask_number_value(), 5.0);
    const Bitmap& screen = console.screen().bitmap();
    EXPECT_EQ(glyph_row_text(screen, 23), "? 5");
    EXPECT_EQ(screen.cell(23, 80), kBlankCell);
    EXPECT_EQ(glyph_row_text(screen, 24), "");
    EXPECT_EQ(cursor_of(console), (Cursor{24, 1}));
}

TEST(NumberQuestionOnScreen, EscapeErasesTheWholeLineAcrossRows) {
    ScriptedHost host;
    host.type("123456789012");  // columns 72 to 80 of row 1, then row 2
    host.type(kEscape);
    host.type("5\r");
    Console console(host);
    console.screen().set_cursor(1, 70);
    EXPECT_EQ(console.ask_number_value(), 5.0);
    EXPECT_EQ(glyph_row_text(console.screen().bitmap(), 1), blanks(69) + "? 5");
    EXPECT_EQ(glyph_row_text(console.screen().bitmap(), 2), "");
    EXPECT_EQ(cursor_of(console), (Cursor{2, 1}));
}

TEST(NumberQuestionOnScreen, LineHoldsAtMost255Characters) {
    ScriptedHost host;
    host.type(blanks(254) + "78\r");  // the 8 would be character 256
    Console console(host);
    EXPECT_EQ(console.ask_number_value(), 7.0);
    // "? " and 255 characters fill rows 1 to 3 and 17 cells of row 4.
    EXPECT_EQ(glyph_row_text(console.screen().bitmap(), 4), blanks(16) + "7");
    EXPECT_EQ(host.frames().back().cell(4, 18), kCursorCell);
    EXPECT_EQ(cursor_of(console), (Cursor{5, 1}));
}

TEST(NumberQuestionOnScreen, KeysTypedAheadAreKeptForLater) {
    ScriptedHost host;
    host.type("1\r-2.5\rQ");
    Console console(host);
    EXPECT_EQ(console.ask_number_value(), 1.0);
    EXPECT_EQ(host.keys_left(), 6u);
    EXPECT_EQ(console.ask_number_value(), -2.0);
    EXPECT_EQ(console.wait_key(), "Q");
}

TEST(NumberQuestionOnScreen, ValueIsNotRangeChecked) {
    ScriptedHost host;
    host.type("40000\r");
    Console console(host);
    EXPECT_EQ(console.ask_number_value(), 40000.0);
}

struct RangeCase {
    std::string typed;
    int number = 0;
};

TEST(AskNumber, GivesTheRoundedSixteenBitNumber) {
    const RangeCase cases[] = {{"32767\r", 32767},   {"-32768\r", -32768}, {"-32768.5\r", -32768},
                               {"&HFFFF\r", -1},     {"12E\r", 0},         {"2.5\r", 2},
                               {"32767.4\r", 32767}, {"abc\r", 0}};
    for (const RangeCase& c : cases) {
        ScriptedHost host;
        host.type(c.typed);
        Console console(host);
        EXPECT_EQ(console.ask_number(12), c.number) << c.typed;
    }
}

TEST(AskNumber, OutOfRangeAfterRoundingIsFatalErrorSix) {
    for (const std::string typed : {"40000\r", "32767.5\r", "-32769\r", "1E306\r"}) {
        ScriptedHost host;
        host.type(typed);
        Console console(host);
        EXPECT_TRUE(ends_in_fatal([&] { console.ask_number(17); }, err::kOverflow, 17,
                                  "number out of range"))
            << typed;
        // The line was typed and ended before the check.
        EXPECT_EQ(cursor_of(console), (Cursor{2, 1})) << typed;
    }
}

}  // namespace
}  // namespace vortlen
