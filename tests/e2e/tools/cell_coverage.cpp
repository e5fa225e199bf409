// cell_coverage: checks a screenshot of vortlen's cells in a terminal against the bitmap they
// show, cell by cell, for tests/e2e/terminal_text_in_terminals.sh. For each cell it works out the
// character the program draws (cell recognition with the block style given) and looks at the
// screenshot's pixels of that cell:
//   - a block character (half blocks, quadrants, sextants): each of its 2 x 2 or 2 x 3 parts
//     must be lit or dark as the character says, judged in the middle of the part; an empty box,
//     a blank or a wrong glyph in its place fails;
//   - any other character must light some pixel, a blank none.
// Prints the number of cells that fail and where the first ones are; exits 0 when none fails.
//
//   cell_coverage PBM PGM COLUMN_PX ROW_PX sextant|halfblock|ascii
// PBM is the 640 x 200 bitmap (vortlen-shot --pbm), PGM the screenshot (binary, 8-bit), its
// cell 1, 1 at its top left corner, each cell COLUMN_PX x ROW_PX.
#include <cstdio>
#include <fstream>
#include <iostream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "console/bitmap.h"
#include "host/cells/cells.h"

namespace {

using vortlen::Bitmap;
using vortlen::BlockStyle;

struct Gray {
    int width = 0;
    int height = 0;
    std::vector<unsigned char> pixels;
    bool lit(int x, int y) const { return pixels[static_cast<std::size_t>(y * width + x)] > 127; }
};

std::string slurp(const char* path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error(std::string("cannot read ") + path);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The header of a binary PNM file ("P4" or "P5"): its numbers, and where the data starts.
std::vector<int> header(const std::string& data, const std::string& magic, int count,
                        std::size_t& at) {
    if (data.compare(0, 2, magic) != 0) throw std::runtime_error("not a " + magic + " file");
    std::istringstream in(data.substr(2, 64));
    std::vector<int> numbers(static_cast<std::size_t>(count));
    for (int& n : numbers) in >> n;
    at = 2 + static_cast<std::size_t>(in.tellg()) + 1;
    return numbers;
}

Bitmap read_pbm(const char* path) {
    const std::string data = slurp(path);
    std::size_t at = 0;
    const std::vector<int> size = header(data, "P4", 2, at);
    if (size[0] != Bitmap::kWidthPx || size[1] != Bitmap::kHeightPx) {
        throw std::runtime_error("the bitmap is not 640 x 200");
    }
    Bitmap bitmap;
    for (std::size_t i = 0; i < bitmap.bytes.size(); ++i) {
        bitmap.bytes[i] = static_cast<unsigned char>(data.at(at + i));
    }
    return bitmap;
}

Gray read_pgm(const char* path) {
    const std::string data = slurp(path);
    std::size_t at = 0;
    const std::vector<int> size = header(data, "P5", 3, at);
    Gray gray{size[0], size[1], {}};
    gray.pixels.assign(data.begin() + static_cast<std::ptrdiff_t>(at), data.end());
    if (gray.pixels.size() < static_cast<std::size_t>(gray.width * gray.height)) {
        throw std::runtime_error("the screenshot is cut short");
    }
    return gray;
}

// The parts of a block character: columns x rows, and which are lit (bit 0 top left, row by
// row); nothing for a character that is no block.
struct Parts {
    int columns = 2;
    int rows = 2;
    unsigned lit = 0;
};

std::optional<Parts> block_parts(char32_t ch) {
    static constexpr char32_t kQuadrants[16] = {
        U' ',      U'\u2598', U'\u259D', U'\u2580', U'\u2596', U'\u258C', U'\u259E', U'\u259B',
        U'\u2597', U'\u259A', U'\u2590', U'\u259C', U'\u2584', U'\u2599', U'\u259F', U'\u2588',
    };
    for (unsigned q = 1; q < 16; ++q) {
        if (kQuadrants[q] == ch) return Parts{2, 2, q};
    }
    if (ch >= 0x1FB00 && ch <= 0x1FB3B) {
        // The sextants in pattern order, without the empty one, the two halves and the full one.
        unsigned pattern = 0;
        for (char32_t c = 0x1FB00; c <= ch; ++c) {
            do {
                ++pattern;
            } while (pattern == 21 || pattern == 42);
        }
        return Parts{2, 3, pattern};
    }
    return std::nullopt;
}

// The share of lit pixels in the middle half of a rectangle.
double lit_share(const Gray& shot, int x0, int y0, int width, int height) {
    int lit = 0;
    int all = 0;
    for (int y = y0 + height / 4; y < y0 + height - height / 4; ++y) {
        for (int x = x0 + width / 4; x < x0 + width - width / 4; ++x) {
            lit += shot.lit(x, y);
            ++all;
        }
    }
    return all == 0 ? 0 : static_cast<double>(lit) / all;
}

bool any_lit(const Gray& shot, int x0, int y0, int width, int height) {
    for (int y = y0; y < y0 + height; ++y) {
        for (int x = x0; x < x0 + width; ++x) {
            if (shot.lit(x, y)) return true;
        }
    }
    return false;
}

bool cell_matches(const Gray& shot, char32_t ch, int x0, int y0, int width, int height) {
    if (const auto parts = block_parts(ch)) {
        for (int r = 0; r < parts->rows; ++r) {
            for (int c = 0; c < parts->columns; ++c) {
                // The parts of a font's block elements may split a cell a pixel either way.
                const int left = x0 + width * c / parts->columns;
                const int right = x0 + width * (c + 1) / parts->columns;
                const int top = y0 + height * r / parts->rows;
                const int bottom = y0 + height * (r + 1) / parts->rows;
                const double share = lit_share(shot, left, top, right - left, bottom - top);
                const bool lit = parts->lit >> (r * parts->columns + c) & 1u;
                if (lit ? share < 0.9 : share > 0.1) return false;
            }
        }
        return true;
    }
    return any_lit(shot, x0, y0, width, height) == (ch != U' ');
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 6) {
        std::fputs("usage: cell_coverage PBM PGM COLUMN_PX ROW_PX sextant|halfblock|ascii\n",
                   stderr);
        return 2;
    }
    try {
        const Bitmap bitmap = read_pbm(argv[1]);
        const Gray shot = read_pgm(argv[2]);
        const int width = std::stoi(argv[3]);
        const int height = std::stoi(argv[4]);
        const std::string style_name = argv[5];
        const BlockStyle style = style_name == "halfblock" ? BlockStyle::kHalfblock
                                 : style_name == "ascii"   ? BlockStyle::kAscii
                                                           : BlockStyle::kSextant;
        const int rows = std::min(Bitmap::kRows, shot.height / height);
        if (shot.width < Bitmap::kColumns * width || rows < 24) {
            throw std::runtime_error("the screenshot holds fewer than 80 x 24 cells");
        }
        int failing = 0;
        for (int row = 1; row <= rows; ++row) {
            for (int column = 1; column <= Bitmap::kColumns; ++column) {
                const char32_t ch = vortlen::recognise_cell(bitmap.cell(row, column), style).ch;
                const bool inverse =
                    vortlen::recognise_cell(bitmap.cell(row, column), style).inverse;
                if (inverse) continue;  // drawn in reverse video: the terminal's own colours
                if (cell_matches(shot, ch, (column - 1) * width, (row - 1) * height, width,
                                 height)) {
                    continue;
                }
                if (++failing <= 5) {
                    std::printf("row %d column %d: U+%04X not as expected\n", row, column,
                                static_cast<unsigned>(ch));
                }
            }
        }
        std::printf("%d\n", failing);
        return failing == 0 ? 0 : 1;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "cell_coverage: %s\n", error.what());
        return 2;
    }
}
