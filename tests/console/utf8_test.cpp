// UTF-8 decoded strictly, as one character or one malformed piece at a time, and encoded back.
#include "console/utf8.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace vortlen {
namespace {

// A text decoded piece by piece: each character as "U+XXXX", each malformed piece as "bad",
// followed by the bytes it took.
std::string describe_pieces(std::string_view text) {
    std::string shown;
    while (!text.empty()) {
        const Utf8Character piece = first_utf8_character(text);
        char buffer[32];
        if (piece.character) {
            std::snprintf(buffer, sizeof buffer, "U+%04X/%zu ",
                          static_cast<unsigned>(*piece.character), piece.length);
        } else {
            std::snprintf(buffer, sizeof buffer, "bad/%zu ", piece.length);
        }
        shown += buffer;
        text.remove_prefix(piece.length);
    }
    return shown;
}

struct DecodeCase {
    const char* name;
    std::string bytes;
    const char* pieces;
};

class Utf8Decoding : public testing::TestWithParam<DecodeCase> {};

TEST_P(Utf8Decoding, SplitsIntoCharactersAndMalformedPieces) {
    const DecodeCase& c = GetParam();
    EXPECT_EQ(describe_pieces(c.bytes), c.pieces);
}

const DecodeCase kDecodeCases[] = {
    // Well formed, at the edges of each length
    {"ascii", "A\x7f", "U+0041/1 U+007F/1 "},
    {"nul", std::string(1, '\0'), "U+0000/1 "},
    {"two_bytes", "\xc2\x80\xdf\xbf", "U+0080/2 U+07FF/2 "},
    {"three_bytes", "\xe0\xa0\x80\xef\xbf\xbf", "U+0800/3 U+FFFF/3 "},
    {"around_the_surrogates", "\xed\x9f\xbf\xee\x80\x80", "U+D7FF/3 U+E000/3 "},
    {"four_bytes", "\xf0\x90\x80\x80\xf4\x8f\xbf\xbf", "U+10000/4 U+10FFFF/4 "},
    {"box_drawing", "\xe2\x94\x8c", "U+250C/3 "},

    // Overlong forms: never a character, whatever they would have spelt
    {"overlong_nul", "\xc0\x80", "bad/1 bad/1 "},
    {"overlong_letter", "\xc1\xa1", "bad/1 bad/1 "},
    {"overlong_three", "\xe0\x80\x80", "bad/1 bad/1 bad/1 "},
    {"overlong_three_highest", "\xe0\x9f\xbf", "bad/1 bad/1 bad/1 "},
    {"overlong_four", "\xf0\x8f\xbf\xbf", "bad/1 bad/1 bad/1 bad/1 "},

    // Surrogates, alone or in pairs
    {"surrogate_high", "\xed\xa0\x80", "bad/1 bad/1 bad/1 "},
    {"surrogate_low", "\xed\xbf\xbf", "bad/1 bad/1 bad/1 "},

    // Past U+10FFFF, and bytes UTF-8 never uses
    {"past_the_last", "\xf4\x90\x80\x80", "bad/1 bad/1 bad/1 bad/1 "},
    {"lead_f5", "\xf5\x80\x80\x80", "bad/1 bad/1 bad/1 bad/1 "},
    {"bytes_fe_ff", "\xfe\xff", "bad/1 bad/1 "},

    // Cut off: the maximal subpart is one piece, and the byte that cut it starts over
    {"cut_by_a_letter",
     "\xc3"
     "a",
     "bad/1 U+0061/1 "},
    {"three_cut_after_two",
     "\xe2\x94"
     "a",
     "bad/2 U+0061/1 "},
    {"four_cut_after_three",
     "\xf0\x9f\x98"
     "a",
     "bad/3 U+0061/1 "},
    {"cut_by_a_new_lead", "\xe2\xc3\xa9", "bad/1 U+00E9/2 "},
    {"cut_by_the_end", "\xe2\x94", "bad/2 "},
    {"stray_continuations",
     "\x80\xbf"
     "b",
     "bad/1 bad/1 U+0062/1 "},
};

INSTANTIATE_TEST_SUITE_P(Bytes, Utf8Decoding, testing::ValuesIn(kDecodeCases),
                         [](const testing::TestParamInfo<DecodeCase>& param_info) {
                             return std::string(param_info.param.name);
                         });

TEST(Utf8Decoder, GivesTheSameWhereverTheBytesAreSplit) {
    // The streaming decoder fed one byte at a time, taking again each byte it did not take.
    const std::string text =
        "a\xc3\xa9\xe2\x94\x8c\xe2\x94"
        "b\xf0\x9f\x98\x80\xed\xa0\x80";
    std::vector<char32_t> decoded;
    Utf8Decoder decoder;
    for (std::size_t i = 0; i < text.size();) {
        const Utf8Decoder::Step step = decoder.take(static_cast<std::uint8_t>(text[i]));
        if (step == Utf8Decoder::Step::kCharacter) decoded.push_back(decoder.character());
        if (step == Utf8Decoder::Step::kMalformed) decoded.push_back(kReplacementCharacter);
        if (step != Utf8Decoder::Step::kMalformed || decoder.byte_taken()) ++i;
    }
    EXPECT_FALSE(decoder.in_character());
    const std::vector<char32_t> expected = {U'a',          U'\u00E9', U'\u250C', U'\uFFFD', U'b',
                                            U'\U0001F600', U'\uFFFD', U'\uFFFD', U'\uFFFD'};
    EXPECT_EQ(decoded, expected);
}

TEST(Utf8Encoding, EncodesEveryLengthAndReadsBack) {
    for (const char32_t ch : {U'\0', U'A', U'\u007F', U'\u0080', U'\u07FF', U'\u0800', U'\uD7FF',
                              U'\uE000', U'\uFFFF', U'\U00010000', U'\U0010FFFF'}) {
        std::string bytes;
        append_utf8(bytes, ch);
        const Utf8Character back = first_utf8_character(bytes);
        EXPECT_EQ(back.character, ch) << static_cast<unsigned>(ch);
        EXPECT_EQ(back.length, bytes.size()) << static_cast<unsigned>(ch);
    }
}

struct Utf8Case {
    char32_t ch;
    std::string bytes;
};

TEST(Utf8Encoding, EncodesEachLengthAtItsBoundaries) {
    const std::vector<Utf8Case> cases{
        {U'A', "A"},
        {U'\u007F', "\x7F"},
        {U'\u0080', "\xC2\x80"},
        {U'\u07FF', "\xDF\xBF"},
        {U'\u0800', "\xE0\xA0\x80"},
        {U'\u2554', "\xE2\x95\x94"},
        {U'\uFFFF', "\xEF\xBF\xBF"},
        {U'\U00010000', "\xF0\x90\x80\x80"},
        {U'\U0001FB00', "\xF0\x9F\xAC\x80"},
        {U'\U0010FFFF', "\xF4\x8F\xBF\xBF"},
    };
    for (const Utf8Case& c : cases) {
        std::string out = "x";
        append_utf8(out, c.ch);
        EXPECT_EQ(out, "x" + c.bytes) << std::hex << static_cast<std::uint32_t>(c.ch);
    }
}

TEST(Utf8Encoding, NonCharactersBecomeTheReplacementCharacter) {
    for (const char32_t ch :
         {char32_t{0xD800}, char32_t{0xDFFF}, char32_t{0x110000}, char32_t{0xFFFFFFFF}}) {
        std::string out;
        append_utf8(out, ch);
        EXPECT_EQ(out, "\xEF\xBF\xBD") << std::hex << static_cast<std::uint32_t>(ch);
    }
}

}  // namespace
}  // namespace vortlen
