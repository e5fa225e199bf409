#include "console/number_question.h"

#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <ostream>
#include <string>
#include <vector>

#include "support/test_names.h"

namespace vortlen {
namespace {

// --- Reading the number ------------------------------------------------------------------

struct GrammarCase {
    std::string typed;
    double value = 0.0;    // what parse_number reads
    double rounded = 0.0;  // after rounding half to even
};

void PrintTo(const GrammarCase& c, std::ostream* out) { *out << '"' << c.typed << '"'; }

class NumberGrammar : public ::testing::TestWithParam<GrammarCase> {};

TEST_P(NumberGrammar, ReadsTheValueAndRoundsIt) {
    const GrammarCase& c = GetParam();
    const double value = parse_number(c.typed);
    EXPECT_EQ(value, c.value) << '"' << c.typed << '"';
    EXPECT_EQ(round_half_even(value), c.rounded) << '"' << c.typed << '"';
}

INSTANTIATE_TEST_SUITE_P(
    Table, NumberGrammar,
    ::testing::Values(
        // rounding of typed values, halves to even
        GrammarCase{"2.5", 2.5, 2}, GrammarCase{"3.5", 3.5, 4}, GrammarCase{"-2.5", -2.5, -2},
        GrammarCase{"0.5", 0.5, 0}, GrammarCase{"1.5", 1.5, 2}, GrammarCase{"2.51", 2.51, 3},
        // nothing that starts a number
        GrammarCase{"", 0, 0}, GrammarCase{"   ", 0, 0}, GrammarCase{"abc", 0, 0},
        GrammarCase{"E5", 0, 0}, GrammarCase{"x12", 0, 0},
        // blanks, signs and points
        GrammarCase{"   12", 12, 12}, GrammarCase{"+7", 7, 7}, GrammarCase{"-7", -7, -7},
        GrammarCase{"+-7", 0, 0}, GrammarCase{"- 7", 0, 0}, GrammarCase{".5", 0.5, 0},
        GrammarCase{"-.5", -0.5, -0.0}, GrammarCase{"5.", 5, 5}, GrammarCase{".", 0, 0},
        GrammarCase{"-", 0, 0}, GrammarCase{"+", 0, 0}, GrammarCase{"-.", 0, 0},
        GrammarCase{"1.2.3", 1.2, 1}, GrammarCase{"0", 0, 0}, GrammarCase{"-0", 0, 0},
        // reading stops at the first character that cannot continue the number
        GrammarCase{"12abc", 12, 12}, GrammarCase{"12 34", 12, 12}, GrammarCase{"7,5", 7, 7},
        // the range is checked apart from reading
        GrammarCase{"40000", 40000, 40000}, GrammarCase{"-32768.4", -32768.4, -32768},
        // exponents: E or D in either case, optional sign, at least one digit
        GrammarCase{"1E2", 100, 100}, GrammarCase{"1e2", 100, 100}, GrammarCase{"1D2", 100, 100},
        GrammarCase{"1d2", 100, 100}, GrammarCase{"1E+2", 100, 100}, GrammarCase{"25E-1", 2.5, 2},
        GrammarCase{"1.5D+1", 15, 15}, GrammarCase{"35d-1", 3.5, 4}, GrammarCase{"1E2.5", 100, 100},
        GrammarCase{"1E2E3", 100, 100}, GrammarCase{"1E0000002", 100, 100},
        // an exponent letter without a digit voids the whole number
        GrammarCase{"12E", 0, 0}, GrammarCase{"12e", 0, 0}, GrammarCase{"12D", 0, 0},
        GrammarCase{"12E+", 0, 0}, GrammarCase{"12E-", 0, 0}, GrammarCase{"12Ex", 0, 0},
        GrammarCase{"12E 3", 0, 0},
        // at most 18 digits before and after the point together, leading zeros included
        GrammarCase{"123456789012345678", 123456789012345678.0, 123456789012345678.0},
        GrammarCase{"1234567890123456789", 0, 0},
        GrammarCase{"123456789.123456789", 123456789.123456789, 123456789},
        GrammarCase{"123456789.1234567890", 0, 0}, GrammarCase{"0000000000000000001", 0, 0},
        // the written exponent and the power of ten of the normalised value
        GrammarCase{"1E325", 0, 0}, GrammarCase{"0E325", 0, 0}, GrammarCase{"1E306", 1e306, 1e306},
        GrammarCase{"9.5E306", 9.5e306, 9.5e306}, GrammarCase{"1E307", 0, 0},
        GrammarCase{"10E306", 0, 0}, GrammarCase{"0.001E309", 1e306, 1e306},
        GrammarCase{"1E-306", 1e-306, 0}, GrammarCase{"1E-307", 0, 0},
        GrammarCase{".01E-304", 1e-306, 0}, GrammarCase{"100E-309", 0, 0},
        GrammarCase{"0E300", 0, 0},
        // hexadecimal, 16 bits, two's complement
        GrammarCase{"&H10", 16, 16}, GrammarCase{"&h10", 16, 16}, GrammarCase{"&Hff", 255, 255},
        GrammarCase{"&HFFFF", -1, -1}, GrammarCase{"&H8000", -32768, -32768},
        GrammarCase{"&H7FFF", 32767, 32767}, GrammarCase{"&H0000FFFF", -1, -1},
        GrammarCase{"&H1E", 30, 30}, GrammarCase{"&H10.5", 16, 16}, GrammarCase{" &H10", 16, 16},
        GrammarCase{"&H", 0, 0}, GrammarCase{"&HG", 0, 0}, GrammarCase{"&H10000", 0, 0},
        GrammarCase{"-&H10", 0, 0},
        // octal with O, Q or no letter
        GrammarCase{"&O17", 15, 15}, GrammarCase{"&o17", 15, 15}, GrammarCase{"&Q17", 15, 15},
        GrammarCase{"&q17", 15, 15}, GrammarCase{"&17", 15, 15}, GrammarCase{"&177777", -1, -1},
        GrammarCase{"&200000", 0, 0}, GrammarCase{"&178", 15, 15}, GrammarCase{"&8", 0, 0},
        GrammarCase{"&O8", 0, 0}, GrammarCase{"&", 0, 0},
        // binary
        GrammarCase{"&B101", 5, 5}, GrammarCase{"&b101", 5, 5}, GrammarCase{"&B102", 2, 2},
        GrammarCase{"&B1111111111111111", -1, -1}, GrammarCase{"&B10000000000000000", 0, 0},
        GrammarCase{"&B", 0, 0}),
    [](const auto& test) { return test_name(test.param.typed); });

TEST(RoundHalfEven, RoundsToTheNearestWholeNumberAndHalvesToEven) {
    struct Case {
        double value;
        double rounded;
    };
    const Case cases[] = {
        {2.5, 2},
        {3.5, 4},
        {-2.5, -2},
        {-3.5, -4},
        {0.5, 0},
        {-0.5, 0},
        {1.4999, 1},
        {2.5000001, 3},
        {-1.6, -2},
        {32767.5, 32768},
        {-32768.5, -32768},
        {1e20, 1e20},
        {0.49999999999999994, 0},
        {4503599627370497.0, 4503599627370497.0},
    };
    for (const Case& c : cases) EXPECT_EQ(round_half_even(c.value), c.rounded) << c.value;
}

TEST(ToInt16, AcceptsExactlyTheSixteenBitRange) {
    EXPECT_EQ(to_int16(32767), std::optional<std::int16_t>{32767});
    EXPECT_EQ(to_int16(-32768), std::optional<std::int16_t>{-32768});
    EXPECT_EQ(to_int16(0), std::optional<std::int16_t>{0});
    EXPECT_EQ(to_int16(32768), std::nullopt);
    EXPECT_EQ(to_int16(-32769), std::nullopt);
    EXPECT_EQ(to_int16(40000), std::nullopt);
    EXPECT_EQ(to_int16(1e306), std::nullopt);
    EXPECT_EQ(to_int16(std::nan("")), std::nullopt);
}

// --- Editing the typed line ------------------------------------------------------------------

const Key kBackspace = Key::character(8);
const Key kEnter = Key::character(13);
const Key kEscape = Key::character(27);
const Key kLeft = Key::extended(scan::kLeft);

std::vector<Key> typed(const std::string& characters) {
    std::vector<Key> keys;
    for (char c : characters) keys.push_back(Key::character(static_cast<std::uint8_t>(c)));
    return keys;
}

std::vector<Key> keys(std::initializer_list<std::vector<Key>> parts) {
    std::vector<Key> all;
    for (const std::vector<Key>& part : parts) all.insert(all.end(), part.begin(), part.end());
    return all;
}

struct EditCase {
    std::string name;
    std::vector<Key> keys;
    std::string text;
    bool done = false;
};

void PrintTo(const EditCase& c, std::ostream* out) { *out << c.name; }

class NumberLineEditing : public ::testing::TestWithParam<EditCase> {};

TEST_P(NumberLineEditing, KeysGiveTheText) {
    const EditCase& c = GetParam();
    NumberLine line;
    for (const Key& key : c.keys) line.apply(key);
    EXPECT_EQ(line.text(), c.text);
    EXPECT_EQ(line.done(), c.done);
}

INSTANTIATE_TEST_SUITE_P(
    Table, NumberLineEditing,
    ::testing::Values(
        EditCase{"Typed", typed("12"), "12"},
        EditCase{"EnterEndsAndIsNotStored", keys({typed("12"), {kEnter}}), "12", true},
        EditCase{"EmptyLineAccepted", {kEnter}, "", true},
        EditCase{"KeysAfterEnterIgnored", keys({typed("1"), {kEnter}, typed("2"), {kBackspace}}),
                 "1", true},
        EditCase{"BackspaceErasesLast", keys({typed("123"), {kBackspace}}), "12"},
        EditCase{"LeftErasesLast", keys({typed("123"), {kLeft}}), "12"},
        EditCase{"BackspaceOnEmptyLine", keys({{kBackspace, kLeft}, typed("4")}), "4"},
        EditCase{"EscapeErasesAll", keys({typed("123"), {kEscape}, typed("7")}), "7"},
        EditCase{"EscapeOnEmptyLine", {kEscape}, ""},
        EditCase{"ShiftedKIsACharacter", {Key::character(75)}, "K"},
        EditCase{"EveryPrintableCode", typed(" ~&h.E+-"), " ~&h.E+-"},
        EditCase{
            "ControlAndHighCodesIgnored",
            keys({typed("1"),
                  {Key::character(1), Key::character(9), Key::character(10), Key::character(31),
                   Key::character(127), Key::character(128), Key::character(255)},
                  typed("2")}),
            "12"},
        EditCase{"OtherExtendedKeysIgnored",
                 keys({typed("12"),
                       {Key::extended(77), Key::extended(72), Key::extended(59), Key::extended(83),
                        Key::extended(0)}}),
                 "12"},
        EditCase{"FullLineIgnoresMore", typed(std::string(300, '9')), std::string(255, '9')},
        EditCase{"FullLineAfterErase",
                 keys({typed(std::string(256, '9')), {kBackspace}, typed("12")}),
                 std::string(254, '9') + "1"}),
    [](const ::testing::TestParamInfo<EditCase>& row) { return row.param.name; });

TEST(NumberLine, TellsWhatEachKeyDid) {
    NumberLine line;
    EXPECT_EQ(line.apply(Key::character('5')), (EditStep{EditAction::kAppended, '5'}));
    EXPECT_EQ(line.apply(Key::character('6')), (EditStep{EditAction::kAppended, '6'}));
    EXPECT_EQ(line.apply(Key::character(7)), EditStep{});
    EXPECT_EQ(line.apply(kBackspace), (EditStep{EditAction::kErased, '\0', 1}));
    EXPECT_EQ(line.apply(Key::character('7')), (EditStep{EditAction::kAppended, '7'}));
    EXPECT_EQ(line.apply(Key::character('8')), (EditStep{EditAction::kAppended, '8'}));
    EXPECT_EQ(line.apply(kEscape), (EditStep{EditAction::kErased, '\0', 3}));
    EXPECT_EQ(line.apply(kEscape), EditStep{});
    EXPECT_EQ(line.apply(kLeft), EditStep{});
    EXPECT_EQ(line.apply(kEnter), EditStep{EditAction::kDone});
    EXPECT_EQ(line.apply(Key::character('1')), EditStep{});
}

TEST(NumberLine, FullLineIgnoresCharactersButStillErases) {
    NumberLine line;
    for (int i = 0; i < 255; ++i) line.apply(Key::character('1'));
    EXPECT_EQ(line.apply(Key::character('2')), EditStep{});
    EXPECT_EQ(line.apply(kLeft), (EditStep{EditAction::kErased, '\0', 1}));
    EXPECT_EQ(line.apply(Key::character('2')), (EditStep{EditAction::kAppended, '2'}));
    EXPECT_EQ(line.text().size(), 255u);
}

}  // namespace
}  // namespace vortlen
