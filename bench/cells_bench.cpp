// Reading a whole screen back as text: what a text screenshot costs, and the worst case of the
// terminal, which recognises every changed cell.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "console/bitmap.h"
#include "console/font.h"
#include "host/cells/cells.h"

namespace vortlen {
namespace {

// The cell of a TRS-80 block pattern as the reader's glyph drawer leaves it.
CellBits block_cell(unsigned pattern) {
    CellBits bits = 0;
    for (int y = 0; y < Bitmap::kCellPx; ++y) {
        const int block_row = y < 3 ? 0 : (y < 6 ? 1 : 2);
        unsigned row = 0;
        if ((pattern >> (2 * block_row)) & 1u) row |= 0xF8u;
        if ((pattern >> (2 * block_row + 1)) & 1u) row |= 0x0Fu;
        bits = (bits << 8) | row;
    }
    return bits;
}

// Rows 1-8 text, 9-16 block graphics, 17-24 scattered pixels (nearly all braille), row 25 blank.
Bitmap mixed_screen() {
    Bitmap screen;
    std::uint64_t noise = 0x2545F4914F6CDD1Dull;
    for (int row = 1; row <= 24; ++row) {
        for (int column = 1; column <= Bitmap::kColumns; ++column) {
            const int index = row * Bitmap::kColumns + column;
            CellBits bits = 0;
            if (row <= 8) {
                bits = kFontGlyphs[static_cast<std::size_t>(32 + index % 224)];
            } else if (row <= 16) {
                bits = block_cell(static_cast<unsigned>(index % 64));
            } else {
                noise ^= noise << 13;
                noise ^= noise >> 7;
                noise ^= noise << 17;
                bits = noise & 0x0810204080402010ull;
            }
            screen.set_cell(row, column, bits);
        }
    }
    return screen;
}

void BM_ScreenTextMixed(benchmark::State& state) {
    const Bitmap screen = mixed_screen();
    for (auto _ : state) {
        benchmark::DoNotOptimize(screen_text(screen));
    }
    state.SetItemsProcessed(state.iterations() * Bitmap::kRows * Bitmap::kColumns);
}
BENCHMARK(BM_ScreenTextMixed);

}  // namespace
}  // namespace vortlen
