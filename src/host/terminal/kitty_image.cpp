#include "host/terminal/kitty_image.h"

#include <algorithm>

#include "host/terminal/base64.h"
#include "host/terminal/png_image.h"
#include "host/terminal/terminal_cursor.h"

namespace vortlen {

namespace {

// The protocol's limit for the data of one escape sequence.
constexpr std::size_t kKittyChunkBytes = 4096;
// What a strip of a large change is sized for, leaving room for one that packs less well.
constexpr std::size_t kStripBytes = 3000;

// The graphics command with `keys`, its PNG data split into chunks as the protocol asks.
std::string kitty_command(const std::string& keys, const std::string& png) {
    const std::string data = base64(png);
    std::string out;
    std::size_t at = 0;
    do {
        const std::size_t length = std::min(kKittyChunkBytes, data.size() - at);
        const bool last = at + length == data.size();
        out += "\x1b_G";
        out += at == 0 ? keys + ",q=2," : std::string("q=2,");
        out += last ? "m=0;" : "m=1;";
        out.append(data, at, length);
        out += "\x1b\\";
        at += length;
    } while (at < data.size());
    return out;
}

}  // namespace

std::string kitty_picture(const Bitmap& bitmap, const PixelLayout& layout) {
    const PixelRect& p = layout.picture;
    const std::string keys = "a=T,f=100,i=" + std::to_string(kKittyImageId) +
                             ",p=1,X=" + std::to_string(p.x_px % layout.cell.width_px) +
                             ",Y=" + std::to_string(p.y_px % layout.cell.height_px) + ",C=1";
    return cursor_to(layout.origin_row + p.y_px / layout.cell.height_px + 1,
                     layout.origin_column + p.x_px / layout.cell.width_px + 1) +
           kitty_command(keys, png_pixels(bitmap, layout.scale, BitmapRect{}));
}

std::string kitty_part(const Bitmap& bitmap, const PixelLayout& layout, const BitmapRect& part) {
    const Scale s = layout.scale;
    const std::string data = base64(png_pixels(bitmap, s, part));
    const int rows = part.y1 - part.y0;
    if (data.size() > kKittyChunkBytes && rows > 1) {
        // Each change goes in one chunk: kitty 0.26 puts the later chunks of a frame change at
        // the image's top left corner. A part too large is sent as strips (one bitmap row, a
        // few hundred bytes at any scale a screen holds, always fits).
        const std::size_t wanted = (data.size() + kStripBytes - 1) / kStripBytes;
        const int strips =
            static_cast<int>(std::min<std::size_t>(static_cast<std::size_t>(rows), wanted));
        const int strip_rows = (rows + strips - 1) / strips;
        std::string out;
        for (int y = part.y0; y < part.y1; y += strip_rows) {
            out += kitty_part(bitmap, layout,
                              BitmapRect{part.x0, y, part.x1, std::min(part.y1, y + strip_rows)});
        }
        return out;
    }
    return "\x1b_Ga=f,r=1,f=100,i=" + std::to_string(kKittyImageId) +
           ",x=" + std::to_string(part.x0 * s.x) + ",y=" + std::to_string(part.y0 * s.y) +
           ",q=2,m=0;" + data + "\x1b\\";
}

std::string kitty_delete() {
    return "\x1b_Ga=d,d=I,i=" + std::to_string(kKittyImageId) + ",q=2\x1b\\";
}

}  // namespace vortlen
