// The screen model's hot paths beside a plain copy of the bitmap, the baseline every ratio in
// the closing figures is taken against.
#include <benchmark/benchmark.h>

#include <cstring>
#include <string>

#include "console/screen.h"

namespace vortlen {
namespace {

void BM_MemcpyBitmap(benchmark::State& state) {
    Bitmap from{};
    Bitmap to{};
    from.bytes.fill(0x5A);
    for (auto _ : state) {
        std::memcpy(to.bytes.data(), from.bytes.data(), from.bytes.size());
        benchmark::DoNotOptimize(to.bytes.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * static_cast<long>(from.bytes.size()));
}
BENCHMARK(BM_MemcpyBitmap);

// One full page: 24 lines of 79 characters, each ended by a line end.
void BM_PrintPage(benchmark::State& state) {
    Screen screen;
    std::string line(79, 'a');
    for (int i = 0; i < 79; ++i) line[static_cast<std::size_t>(i)] = static_cast<char>('!' + i);
    for (auto _ : state) {
        screen.clear();
        for (int row = 0; row < 24; ++row) {
            screen.print(line);
            if (row < 23) screen.end_line();
        }
        benchmark::DoNotOptimize(screen.bitmap().bytes.data());
    }
}
BENCHMARK(BM_PrintPage);

void BM_ScrollOneRow(benchmark::State& state) {
    Screen screen;
    screen.bitmap().bytes.fill(0x33);
    for (auto _ : state) {
        screen.scroll();
        benchmark::DoNotOptimize(screen.bitmap().bytes.data());
    }
}
BENCHMARK(BM_ScrollOneRow);

void BM_ClearScreen(benchmark::State& state) {
    Screen screen;
    for (auto _ : state) {
        screen.clear();
        benchmark::DoNotOptimize(screen.bitmap().bytes.data());
    }
}
BENCHMARK(BM_ClearScreen);

}  // namespace
}  // namespace vortlen
