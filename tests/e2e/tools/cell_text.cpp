// cell_text: the characters the terminal draws for a screen, for the terminal tests: each cell of
// a 640 x 200 PBM (vortlen-shot --pbm) recognised with the block style given, as 25 lines of
// UTF-8, trailing blanks cut (inverse cells as their characters).
//
//   cell_text sextant|halfblock|ascii <PBM
#include <iostream>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>

#include "app/shot/pbm_image.h"
#include "console/bitmap.h"
#include "console/utf8.h"
#include "host/cells/cells.h"

int main(int argc, char** argv) {
    using vortlen::BlockStyle;
    const std::string_view name = argc == 2 ? argv[1] : "";
    const BlockStyle style = name == "ascii"       ? BlockStyle::kAscii
                             : name == "halfblock" ? BlockStyle::kHalfblock
                                                   : BlockStyle::kSextant;
    const std::optional<vortlen::Bitmap> read = vortlen::bitmap_of_pbm(
        std::string(std::istreambuf_iterator<char>(std::cin), std::istreambuf_iterator<char>()));
    if (!read) {
        std::cerr << "cell_text: standard input is not a 640 x 200 PBM\n";
        return 2;
    }
    const vortlen::Bitmap& bitmap = *read;
    for (int row = 1; row <= vortlen::Bitmap::kRows; ++row) {
        std::string line;
        std::size_t end = 0;
        for (int column = 1; column <= vortlen::Bitmap::kColumns; ++column) {
            const char32_t ch = vortlen::recognise_cell(bitmap.cell(row, column), style).ch;
            vortlen::append_utf8(line, ch);
            if (ch != U' ') end = line.size();
        }
        line.resize(end);
        std::cout << line << '\n';
    }
    return 0;
}
