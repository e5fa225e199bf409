#include "console/font.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <vector>

#include "console/cp437.h"

namespace vortlen {
namespace {

CellBits glyph_of_rows(const std::array<std::uint8_t, 8>& rows) {
    CellBits bits = 0;
    for (const std::uint8_t row : rows) bits = (bits << 8) | row;
    return bits;
}

struct PinnedGlyph {
    int code;
    std::array<std::uint8_t, 8> rows;
};

// A few shapes whose exact rows the screen depends on: a letter, a control-code symbol, the full
// block and a double-line box corner.
TEST(FontGlyphs, PinnedGlyphsHaveTheirExactRows) {
    const std::vector<PinnedGlyph> pinned{
        // ..##.... .####... ##..##.. ##..##.. ######.. ##..##.. ##..##.. ........
        {65, {0x30, 0x78, 0xCC, 0xCC, 0xFC, 0xCC, 0xCC, 0x00}},
        // .######. #......# #.#..#.# #......# #.####.# #..##..# #......# .######.
        {1, {0x7E, 0x81, 0xA5, 0x81, 0xBD, 0x99, 0x81, 0x7E}},
        {219, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}},
        // ........ ........ ..###### ..##.... ..##.### ..##.##. ..##.##. ..##.##.
        {201, {0x00, 0x00, 0x3F, 0x30, 0x37, 0x36, 0x36, 0x36}},
        // ...##... on every row
        {179, {0x18, 0x18, 0x18, 0x18, 0x18, 0x18, 0x18, 0x18}},
    };
    for (const PinnedGlyph& glyph : pinned) {
        EXPECT_EQ(kFontGlyphs[glyph.code], glyph_of_rows(glyph.rows)) << "code " << glyph.code;
    }
}

TEST(FontGlyphs, BlankCodesAreEmpty) {
    for (const int code : {0, 32, 255}) EXPECT_EQ(kFontGlyphs[code], CellBits{0}) << code;
}

TEST(FontGlyphs, NoTwoOtherCodesShareAGlyph) {
    std::map<CellBits, int> first_code;
    for (int code = 0; code < 256; ++code) {
        if (code == 0 || code == 32 || code == 255) continue;
        const auto [it, inserted] = first_code.emplace(kFontGlyphs[code], code);
        EXPECT_TRUE(inserted) << "code " << code << " has the glyph of code " << it->second;
        EXPECT_NE(kFontGlyphs[code], CellBits{0}) << "code " << code << " is blank";
    }
}

struct UnicodeCase {
    std::uint8_t code;
    char32_t ch;
};

TEST(Cp437, CodesMapToTheirUnicodeCharacters) {
    const std::vector<UnicodeCase> cases{
        {0, U' '},        {1, U'\u263A'},   {31, U'\u25BC'},  {32, U' '},       {65, U'A'},
        {126, U'~'},      {127, U'\u2302'}, {128, U'\u00C7'}, {179, U'\u2502'}, {201, U'\u2554'},
        {219, U'\u2588'}, {224, U'\u03B1'}, {254, U'\u25A0'}, {255, U' '},
    };
    for (const UnicodeCase& c : cases) {
        EXPECT_EQ(cp437_to_unicode(c.code), c.ch) << "code " << int{c.code};
    }
}

TEST(Cp437, EveryCodeButTheBlanksRoundTrips) {
    for (int code = 1; code < 255; ++code) {
        const char32_t ch = cp437_to_unicode(static_cast<std::uint8_t>(code));
        EXPECT_EQ(unicode_to_cp437(ch),
                  std::optional<std::uint8_t>(static_cast<std::uint8_t>(code)))
            << "code " << code;
    }
}

TEST(Cp437, CharactersOutsideTheCodePageHaveNoCode) {
    EXPECT_EQ(unicode_to_cp437(U'\u20AC'), std::nullopt);
    EXPECT_EQ(unicode_to_cp437(U'\U0001FB00'), std::nullopt);
}

}  // namespace
}  // namespace vortlen
