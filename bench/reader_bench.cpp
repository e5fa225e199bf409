// The reader's two loops that matter for speed: one index page through the line renderer, and a
// whole 1000-record picture with its 128,000 keyboard polls on the headless host, beside a bare
// loop that unpacks the same bytes into a bitmap (the baseline the picture is measured against).
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "console/console.h"
#include "host/headless/headless_host.h"
#include "reader/issue_reader.h"
#include "reader/picture_viewer.h"

namespace vortlen {
namespace {

constexpr std::size_t kPictureBytes = std::size_t{kPictureRecords} * Console::kRecordBytes;

// A fresh directory under /tmp, current while the benchmark runs.
class BenchDirectory {
public:
    BenchDirectory() {
        std::string pattern = "/tmp/vortlen-bench-XXXXXX";
        if (mkdtemp(pattern.data()) != nullptr) path_ = pattern;
        previous_ = std::filesystem::current_path();
        std::filesystem::current_path(path_);
    }
    ~BenchDirectory() {
        std::error_code ignored;
        std::filesystem::current_path(previous_, ignored);
        std::filesystem::remove_all(path_, ignored);
    }
    BenchDirectory(const BenchDirectory&) = delete;
    BenchDirectory& operator=(const BenchDirectory&) = delete;

    static void write(const std::string& name, const std::string& bytes) {
        std::ofstream(name, std::ios::binary) << bytes;
    }

private:
    std::filesystem::path path_;
    std::filesystem::path previous_;
};

// A picture file of `file_bytes` that lights about half its pixels, the same in every run.
std::string picture_file(std::size_t file_bytes) {
    std::string bytes(file_bytes, '\0');
    std::uint32_t noise = 0x9E3779B9u;
    for (char& byte : bytes) {
        noise = noise * 1664525u + 1013904223u;
        byte = static_cast<char>(noise >> 24);
    }
    return bytes;
}

// A page of 20 index lines: entries with descriptions, comments, and block graphics.
std::string index_bytes() {
    std::string index;
    for (int i = 1; i <= 20; ++i) {
        if (i % 4 == 0) {
            index +=
                "\x83\x8c\xb0\xbf\xbf\xbf\xb0\x8c\x83 ---- block graphics between sections\r\n";
        } else {
            index += "ART" + std::to_string(i) +
                     "/TXT    A description of the article, some words long\r\n";
        }
    }
    return index;
}

void BM_ShowIndexPage(benchmark::State& state) {
    const BenchDirectory directory;
    BenchDirectory::write("INDEX.DOC", index_bytes());
    HeadlessHost host;
    Console console(host);
    IssueReader reader(console);
    reader.build_glyph_table();
    reader.load_index();
    for (auto _ : state) {
        console.clear_screen();
        reader.show_index_page();
        benchmark::DoNotOptimize(console.screen().bitmap().bytes.data());
    }
}
BENCHMARK(BM_ShowIndexPage);

// The argument is the picture file's size: 128,000 bytes fill all 1000 records with lit pixels
// at random (the worst case for the bit tests), 19,200 bytes are a picture of 240 rows as the
// issues hold them, followed by 850 records that read as zeros.

// The whole picture viewer: clear, 1000 records read, a poll before every byte, the pixels set,
// then the wait at the end (where the headless host, out of keys, stops it).
void BM_ShowPicture(benchmark::State& state) {
    const BenchDirectory directory;
    BenchDirectory::write("PIC.HR", picture_file(static_cast<std::size_t>(state.range(0))));
    for (auto _ : state) {
        state.PauseTiming();
        HeadlessHost host;
        Console console(host);
        state.ResumeTiming();
        try {
            show_picture_file(console, "PIC.HR");
        } catch (const KeysExhausted&) {
            // the wait for a key after the drawing
        }
        benchmark::DoNotOptimize(console.screen().bitmap().bytes.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kPictureBytes));
}
BENCHMARK(BM_ShowPicture)->Arg(128000)->Arg(19200)->Unit(benchmark::kMicrosecond);

// The baseline: the same bytes unpacked bit by bit into a bitmap, rows past the screen dropped,
// with no file, no console and no keyboard.
void BM_UnpackPictureBaseline(benchmark::State& state) {
    std::string bytes = picture_file(static_cast<std::size_t>(state.range(0)));
    bytes.resize(kPictureBytes, '\0');  // the records past the end of the file
    Bitmap bitmap;
    for (auto _ : state) {
        bitmap.clear();
        int x = 0;
        int y = 0;
        for (const char byte : bytes) {
            for (unsigned mask = 0x80; mask != 0; mask >>= 1) {
                if ((static_cast<unsigned char>(byte) & mask) != 0 && y < Bitmap::kHeightPx) {
                    bitmap.set_pixel(x, y);
                }
                if (++x == Bitmap::kWidthPx) {
                    x = 0;
                    ++y;
                }
            }
        }
        benchmark::DoNotOptimize(bitmap.bytes.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kPictureBytes));
}
BENCHMARK(BM_UnpackPictureBaseline)->Arg(128000)->Arg(19200)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace vortlen
