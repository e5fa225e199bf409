// What the reader does that matters for speed, each beside a baseline of comparable work in the
// same run: an article page and an index page through the reader on the headless host, beside
// plain 8-byte stores of the same cells into a bitmap; a whole 1000-record picture with its
// 128,000 keyboard polls, beside a bare loop that unpacks the same bytes into a bitmap.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "console/console.h"
#include "console/font.h"
#include "host/headless/headless_host.h"
#include "reader/article_viewer.h"
#include "reader/issue_reader.h"
#include "reader/picture_viewer.h"
#include "source/directory_source.h"

namespace vortlen {
namespace {

constexpr std::size_t kPictureBytes = std::size_t{kPictureRecords} * Console::kRecordBytes;

// A fresh directory under /tmp holding the benchmark's issue, read as a directory source.
class BenchDirectory {
public:
    BenchDirectory() {
        std::string pattern = "/tmp/vortlen-bench-XXXXXX";
        if (mkdtemp(pattern.data()) != nullptr) path_ = pattern;
    }
    ~BenchDirectory() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    BenchDirectory(const BenchDirectory&) = delete;
    BenchDirectory& operator=(const BenchDirectory&) = delete;

    void write(const std::string& name, const std::string& bytes) const {
        std::ofstream(path_ / name, std::ios::binary) << bytes;
    }
    // The issue, opened once its files are written.
    DirectorySource source() const { return DirectorySource(path_.string()); }

private:
    std::filesystem::path path_;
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

// The headless host, keeping no frames: a benchmark presents millions of them.
class BenchHost : public HeadlessHost {
public:
    void present(const Bitmap& screen) override { benchmark::DoNotOptimize(&screen); }
};

// The baseline of a page: each of its cells' glyph written as one plain 8-byte store into the
// bitmap, one after the other, as the least work that could put those cells on a screen.
void store_cells(Bitmap& bitmap, std::string_view cells) {
    std::size_t at = 0;
    for (const char code : cells) {
        const CellBits glyph = kFontGlyphs[static_cast<std::uint8_t>(code)];
        std::memcpy(bitmap.bytes.data() + at, &glyph, sizeof glyph);
        at = at + sizeof glyph == bitmap.bytes.size() ? 0 : at + sizeof glyph;
    }
}

void BM_ShowIndexPage(benchmark::State& state) {
    const BenchDirectory directory;
    directory.write("INDEX.DOC", index_bytes());
    const DirectorySource issue = directory.source();
    BenchHost host;
    Console console(host, issue);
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

// The cells of the index page: each row as the reader numbers it, and the blank after it.
void BM_StoreIndexCells(benchmark::State& state) {
    const BenchDirectory directory;
    directory.write("INDEX.DOC", index_bytes());
    const DirectorySource issue = directory.source();
    BenchHost host;
    Console console(host, issue);
    IssueReader reader(console);
    reader.load_index();
    std::string cells;
    for (const std::string& row : reader.tables().page(0)) cells += row + " ";
    Bitmap bitmap;
    for (auto _ : state) {
        store_cells(bitmap, cells);
        benchmark::DoNotOptimize(bitmap.bytes.data());
    }
    state.counters["cells"] = static_cast<double>(cells.size());
}
BENCHMARK(BM_StoreIndexCells);

constexpr int kArticlePages = 10;
constexpr std::string_view kArticleName = "ARTICLE.TXT ";
constexpr std::string_view kContinuePrompt = "Press <Q>uit any other key to continue...";

// An article of ten full pages: lines of plain words, 30 to 78 characters, one blank line in
// eight, as the issues' articles are.
std::string article_line(int n) {
    static constexpr std::string_view kWords[] = {
        "the", "program", "listing", "BASIC", "memory", "disk", "screen", "of", "and", "a",
        "TRS-80", "Level", "II", "type", "RUN", "to", "print", "lines", "16K", "cassette"};
    if (n % 8 == 7) return "";
    const std::size_t length = 30 + static_cast<std::size_t>(n * 37 % 49);
    std::string line;
    for (int w = n; line.size() < length; w += 7) {
        line += kWords[static_cast<std::size_t>(w) % std::size(kWords)];
        line += ' ';
    }
    line.resize(length);
    return line;
}

std::string article_file() {
    std::string bytes;
    for (int n = 0; n < kArticlePages * kArticlePageLines; ++n) bytes += article_line(n) + "\r\n";
    return bytes + "\x1a";
}

// The whole article, page by page, as a reader turns the pages: each page cleared and its 20
// lines shown through the line renderer with the continue prompt under them, a key between
// pages, then the end message and its key.
void BM_ShowArticlePages(benchmark::State& state) {
    const BenchDirectory directory;
    directory.write("ARTICLE.TXT", article_file());
    const DirectorySource issue = directory.source();
    BenchHost host;
    Console console(host, issue);
    GlyphTable glyph_table;
    glyph_table.build();
    const LineRenderer renderer(console, glyph_table);
    for (auto _ : state) {
        host.type(std::string(kArticlePages + 1, ' '));
        show_article_file(console, renderer, kArticleName);
        benchmark::DoNotOptimize(console.screen().bitmap().bytes.data());
    }
    if (host.keys_left() != 0) state.SkipWithError("the article did not take one key a page");
}
BENCHMARK(BM_ShowArticlePages)->Unit(benchmark::kMicrosecond);

// The cells of those pages: the lines and their blanks, the prompts with the blanks before them,
// and the end message.
void BM_StoreArticleCells(benchmark::State& state) {
    std::string cells;
    for (int page = 0; page < kArticlePages; ++page) {
        for (int n = 0; n < kArticlePageLines; ++n) {
            cells += article_line(page * kArticlePageLines + n) + " ";
        }
        cells += std::string(13, ' ') + std::string(kContinuePrompt);
    }
    cells += std::string(14, ' ') + "End of " + std::string(kArticleName) + "   Press a key...";
    Bitmap bitmap;
    for (auto _ : state) {
        store_cells(bitmap, cells);
        benchmark::DoNotOptimize(bitmap.bytes.data());
    }
    state.counters["cells"] = static_cast<double>(cells.size());
}
BENCHMARK(BM_StoreArticleCells)->Unit(benchmark::kMicrosecond);

// The argument is the picture file's size: 128,000 bytes fill all 1000 records with lit pixels
// at random (the worst case for the bit tests), 19,200 bytes are a picture of 240 rows as the
// issues hold them, followed by 850 records that read as zeros.

// The whole picture viewer: clear, 1000 records read, a poll before every byte, the pixels set,
// then the wait at the end (where the headless host, out of keys, stops it).
void BM_ShowPicture(benchmark::State& state) {
    const BenchDirectory directory;
    directory.write("PIC.HR", picture_file(static_cast<std::size_t>(state.range(0))));
    const DirectorySource issue = directory.source();
    for (auto _ : state) {
        state.PauseTiming();
        HeadlessHost host;
        Console console(host, issue);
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
