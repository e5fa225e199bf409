// sixel_frame_bytes: for bench/terminal_bench.sh, two sizes of a screen drawn in sixel at the
// scale given, from its 640 x 200 PBM (vortlen-shot --pbm) on standard input:
//   floor  the fewest bytes the picture needs: its lit pixels alone in one colour register, each
//          band of six pixel rows run-length coded ("!n" for a run where that is shorter,
//          trailing empty sixels left out), the bands parted by "-"; nothing else (no header,
//          no background, which a cleared one gives for free). Worked out here on its own.
//   whole  what vortlen sends to draw that screen whole in a terminal of COLUMNS x ROWS cells of
//          CELL_W x CELL_H pixels.
//
//   sixel_frame_bytes CELL_W CELL_H COLUMNS ROWS <PBM     prints "floor=N whole=M"
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <iterator>
#include <optional>
#include <string>

#include "app/shot/pbm_image.h"
#include "console/bitmap.h"
#include "host/terminal/pixel_layout.h"
#include "host/terminal/sixel_image.h"

namespace {

using vortlen::Bitmap;

// The bytes of a run of `count` equal sixels.
std::size_t run_bytes(int count) {
    const std::size_t repeated = 2 + std::to_string(count).size();
    return std::min(static_cast<std::size_t>(count), repeated);
}

std::size_t floor_bytes(const Bitmap& bitmap, int scale_x, int scale_y) {
    const int width = Bitmap::kWidthPx * scale_x;
    const int height = Bitmap::kHeightPx * scale_y;
    std::size_t bytes = 0;
    for (int band = 0; band < height; band += 6) {
        if (band > 0) ++bytes;  // '-'
        int previous = -1;
        int count = 0;
        std::size_t line = 0;
        std::size_t line_to_last_lit = 0;  // trailing empty sixels cost nothing
        for (int x = 0; x < width; ++x) {
            int sixel = 0;
            for (int k = 0; k < 6 && band + k < height; ++k) {
                if (bitmap.pixel(x / scale_x, (band + k) / scale_y)) sixel |= 1 << k;
            }
            if (sixel != previous && count > 0) {
                line += run_bytes(count);
                if (previous != 0) line_to_last_lit = line;
                count = 0;
            }
            previous = sixel;
            ++count;
        }
        line += run_bytes(count);
        if (previous != 0) line_to_last_lit = line;
        bytes += line_to_last_lit;
    }
    return bytes;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 5) {
        std::cerr << "usage: sixel_frame_bytes CELL_W CELL_H COLUMNS ROWS <PBM\n";
        return 2;
    }
    const std::optional<Bitmap> read = vortlen::bitmap_of_pbm(
        std::string(std::istreambuf_iterator<char>(std::cin), std::istreambuf_iterator<char>()));
    if (!read) {
        std::cerr << "sixel_frame_bytes: standard input is not a 640 x 200 PBM\n";
        return 2;
    }
    const Bitmap& bitmap = *read;
    vortlen::GraphicsChoice choice;
    choice.graphics = vortlen::Graphics::kSixel;
    choice.cell = {std::atoi(argv[1]), std::atoi(argv[2])};
    choice.sixel_limit = vortlen::PixelSize{1920, 1200};
    const vortlen::PixelLayout layout =
        vortlen::layout_pixels(choice, std::atoi(argv[3]), std::atoi(argv[4]));
    std::printf("floor=%zu whole=%zu\n", floor_bytes(bitmap, layout.scale.x, layout.scale.y),
                vortlen::sixel_part(bitmap, layout, vortlen::BitmapRect{}).size());
    return 0;
}
