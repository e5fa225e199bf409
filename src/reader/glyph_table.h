// The TRS-80 block-graphics glyphs: codes 128 to 191 split a cell into 2 columns x 3 rows of
// blocks, one bit each. The table holds them as the reader draws them: 16 "0"/"1" characters,
// the left and right half of each of the 8 pixel rows in turn.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace vortlen {

class GlyphTable {
public:
    static constexpr int kPatterns = 64;
    static constexpr std::uint8_t kFirstCode = 128;

    // Fills patterns 0 to 63 in order; the reader does this once at start-up.
    void build();

    // The pattern for a character code: codes 128 to 191 have theirs; every other code gets the
    // empty pattern, which draws nothing (codes 192 to 255 are shown as a blank cell).
    std::string_view pattern_for(std::uint8_t code) const;

    // Pattern m, for code 128 + m.
    const std::string& pattern(int m) const { return patterns_[static_cast<std::size_t>(m)]; }

private:
    std::array<std::string, kPatterns> patterns_{};
};

// Pattern m: bits 0/1 for pixel rows 0-2, bits 2/3 for rows 3-5, bits 4/5 for rows 6-7, so the
// top and middle blocks are three pixel rows high and the bottom block two.
std::string block_pattern(int m);

}  // namespace vortlen
