#include "host/terminal/sixel_image.h"

#include <array>
#include <vector>

#include "host/terminal/terminal_cursor.h"

namespace vortlen {

namespace {

// Sixel output: runs of one sixel character written as "!n" where that is shorter.
class SixelRuns {
public:
    explicit SixelRuns(std::string& out) : out_(out) {}
    void add(char ch) {
        if (ch == ch_) {
            ++count_;
            return;
        }
        flush();
        ch_ = ch;
        count_ = 1;
    }
    // Ends the band's row for this colour; trailing empty sixels need not be sent.
    void finish() {
        if (ch_ != '?') flush();
        ch_ = 0;
        count_ = 0;
    }

private:
    void flush() {
        if (count_ >= 4) {
            out_ += '!' + std::to_string(count_) + ch_;
        } else {
            out_.append(static_cast<std::size_t>(count_), ch_);
        }
    }
    std::string& out_;
    char ch_ = 0;
    int count_ = 0;
};

// One band of six pixel rows in both colours: every pixel of the picture in it, or with `shown`
// only those that differ from it (the others are right already and stay as they are).
std::string sixel_band(const Bitmap& bitmap, const std::vector<int>& bitmap_x,
                       const std::array<int, 6>& bitmap_y, const Bitmap* shown) {
    std::string out;
    for (int colour = 1; colour >= 0; --colour) {
        out += colour == 1 ? "#1" : "$#0";
        SixelRuns runs(out);
        for (const int x : bitmap_x) {
            unsigned bits = 0;
            for (std::size_t k = 0; k < 6 && x >= 0; ++k) {
                const int y = bitmap_y[k];
                if (y < 0 || bitmap.pixel(x, y) != (colour == 1)) continue;
                if (shown == nullptr || shown->pixel(x, y) != bitmap.pixel(x, y)) bits |= 1u << k;
            }
            runs.add(static_cast<char>('?' + bits));
        }
        runs.finish();
    }
    return out;
}

}  // namespace

std::string sixel_part(const Bitmap& bitmap, const PixelLayout& layout, const BitmapRect& part,
                       const Bitmap* shown) {
    const PixelRect& p = layout.picture;
    const Scale s = layout.scale;
    const int left = p.x_px + part.x0 * s.x;
    const int top = p.y_px + part.y0 * s.y;
    const int column = left / layout.cell.width_px;
    const int row = top / layout.cell.height_px;
    const int origin_x = column * layout.cell.width_px;
    const int origin_y = row * layout.cell.height_px;
    const int width = p.x_px + part.x1 * s.x - origin_x;
    const int height = p.y_px + part.y1 * s.y - origin_y;
    // The bitmap column of each pixel across, -1 outside the picture.
    std::vector<int> bitmap_x(static_cast<std::size_t>(width));
    for (int i = 0; i < width; ++i) {
        const int x = origin_x + i - p.x_px;
        bitmap_x[static_cast<std::size_t>(i)] = x >= 0 ? x / s.x : -1;
    }
    std::string out = cursor_to(row + 1, column + 1);
    // 1 : 1 pixels, unset pixels left as they are; colour 0 black, colour 1 white at 100 %.
    out += "\x1bP9;1;0q\"1;1;" + std::to_string(width) + ';' + std::to_string(height);
    out += "#0;2;0;0;0#1;2;100;100;100";
    for (int band = 0; band < height; band += 6) {
        std::array<int, 6> bitmap_y{};  // -1 outside the picture or below the part
        int rows_in_band = 0;
        for (int k = 0; k < 6; ++k) {
            const int y = origin_y + band + k - p.y_px;
            bitmap_y[static_cast<std::size_t>(k)] = band + k < height && y >= 0 ? y / s.y : -1;
            rows_in_band += bitmap_y[static_cast<std::size_t>(k)] >= 0;
        }
        if (band > 0) out += '-';
        if (rows_in_band == 0) continue;
        // Whichever of the whole band and its changes alone takes fewer bytes.
        std::string whole = sixel_band(bitmap, bitmap_x, bitmap_y, nullptr);
        if (shown != nullptr) {
            std::string changes = sixel_band(bitmap, bitmap_x, bitmap_y, shown);
            if (changes.size() < whole.size()) whole = std::move(changes);
        }
        out += whole;
    }
    out += "\x1b\\";
    return out;
}

}  // namespace vortlen
