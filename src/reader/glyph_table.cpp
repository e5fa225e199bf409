#include "reader/glyph_table.h"

namespace vortlen {

namespace {

// How many pixel rows each block row takes, top to bottom.
constexpr std::array<int, 3> kBlockHeightsPx = {3, 3, 2};

char bit_char(int m, int bit) { return ((m >> bit) & 1) != 0 ? '1' : '0'; }

}  // namespace

std::string block_pattern(int m) {
    std::string pattern;
    pattern.reserve(16);
    for (std::size_t block_row = 0; block_row < kBlockHeightsPx.size(); ++block_row) {
        const int left_bit = 2 * static_cast<int>(block_row);
        for (int i = 0; i < kBlockHeightsPx[block_row]; ++i) {
            pattern += bit_char(m, left_bit);
            pattern += bit_char(m, left_bit + 1);
        }
    }
    return pattern;
}

void GlyphTable::build() {
    for (int m = 0; m < kPatterns; ++m) patterns_[static_cast<std::size_t>(m)] = block_pattern(m);
}

std::string_view GlyphTable::pattern_for(std::uint8_t code) const {
    const int m = code - kFirstCode;
    if (m < 0 || m >= kPatterns) return {};
    return patterns_[static_cast<std::size_t>(m)];
}

}  // namespace vortlen
