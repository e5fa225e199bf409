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

// Where an image of a part lies: from the top left of the cell of its first pixel, in terminal
// pixels, with the bitmap column of each pixel across (-1 outside the picture).
struct SixelArea {
    int row = 0;  // of the cell, from 0
    int column = 0;
    int origin_y = 0;  // in pixels of the text area
    int width = 0;
    int height = 0;
    std::vector<int> bitmap_x;
};

SixelArea area_of(const PixelLayout& layout, const BitmapRect& part) {
    const PixelRect& p = layout.picture;
    const Scale s = layout.scale;
    SixelArea area;
    area.column = (p.x_px + part.x0 * s.x) / layout.cell.width_px;
    area.row = (p.y_px + part.y0 * s.y) / layout.cell.height_px;
    const int origin_x = area.column * layout.cell.width_px;
    area.origin_y = area.row * layout.cell.height_px;
    area.width = p.x_px + part.x1 * s.x - origin_x;
    area.height = p.y_px + part.y1 * s.y - area.origin_y;
    area.bitmap_x.resize(static_cast<std::size_t>(area.width));
    for (int i = 0; i < area.width; ++i) {
        const int x = origin_x + i - p.x_px;
        area.bitmap_x[static_cast<std::size_t>(i)] = x >= 0 ? x / s.x : -1;
    }
    return area;
}

// The bitmap row of each of the six pixel rows of the band starting `band` rows into the area:
// -1 outside the picture or below the area.
std::array<int, 6> band_rows(const PixelLayout& layout, const SixelArea& area, int band) {
    std::array<int, 6> rows{};
    for (int k = 0; k < 6; ++k) {
        const int y = area.origin_y + band + k - layout.picture.y_px;
        rows[static_cast<std::size_t>(k)] =
            band + k < area.height && y >= 0 ? y / layout.scale.y : -1;
    }
    return rows;
}

// The sixels of one band in one colour: the pixels of that colour, or with `shown` only those
// of them that differ from it. Whether it set any pixel.
bool add_band(std::string& out, const Bitmap& bitmap, const std::vector<int>& bitmap_x,
              const std::array<int, 6>& rows, bool lit, const Bitmap* shown) {
    SixelRuns runs(out);
    unsigned any = 0;
    for (const int x : bitmap_x) {
        unsigned bits = 0;
        for (std::size_t k = 0; k < 6 && x >= 0; ++k) {
            const int y = rows[k];
            if (y < 0 || bitmap.pixel(x, y) != lit) continue;
            if (shown == nullptr || shown->pixel(x, y) != lit) bits |= 1u << k;
        }
        runs.add(static_cast<char>('?' + bits));
        any |= bits;
    }
    runs.finish();
    return any != 0;
}

// The image of the area. On a cleared background (no `shown`): every pixel set to register 0
// first, then the lit ones in register 1. Over `shown`: the other pixels left as they are, the
// changed ones drawn in both colours.
std::string sixel_image(const Bitmap& bitmap, const PixelLayout& layout, const SixelArea& area,
                        const Bitmap* shown) {
    std::string out = cursor_to(layout.origin_row + area.row + 1,
                                layout.origin_column + area.column + 1);
    // 1 : 1 pixels; 0 in the second parameter clears the image's area to register 0 first, 1
    // leaves unset pixels as they are. Register 0 black, register 1 white at 100 %.
    out += shown == nullptr ? "\x1bP9;0;0q" : "\x1bP9;1;0q";
    out += "\"1;1;" + std::to_string(area.width) + ';' + std::to_string(area.height);
    out += "#0;2;0;0;0#1;2;100;100;100";
    const std::size_t select_at = out.size();
    if (shown == nullptr) out += "#1";
    bool lit = false;
    for (int band = 0; band < area.height; band += 6) {
        if (band > 0) out += '-';
        const std::array<int, 6> rows = band_rows(layout, area, band);
        if (shown == nullptr) {
            lit = add_band(out, bitmap, area.bitmap_x, rows, true, nullptr) || lit;
            continue;
        }
        out += "#1";
        add_band(out, bitmap, area.bitmap_x, rows, true, shown);
        out += "$#0";
        add_band(out, bitmap, area.bitmap_x, rows, false, shown);
    }
    // xterm shows an image that sets no pixel not at all, so a cleared one without a lit pixel
    // would clear nothing: its top left pixel is set to black, as the clearing leaves it.
    if (shown == nullptr && !lit) out.replace(select_at, 2, "#0@");
    out += "\x1b\\";
    return out;
}

// Changed bitmap rows this far apart or more are drawn as parts of their own: what lies between
// them would cost more than an image's own header and cell rows.
constexpr int kRowsBetweenParts = 8;

}  // namespace

std::string sixel_part(const Bitmap& bitmap, const PixelLayout& layout, const BitmapRect& part,
                       const Bitmap* shown) {
    const SixelArea area = area_of(layout, part);
    std::string cleared = sixel_image(bitmap, layout, area, nullptr);
    if (shown == nullptr) return cleared;
    std::string changes = sixel_image(bitmap, layout, area, shown);
    return changes.size() < cleared.size() ? changes : cleared;
}

std::string sixel_change(const Bitmap& shown, const Bitmap& bitmap, const PixelLayout& layout) {
    std::string parts;
    for (const BitmapRect& part : changed_parts(shown, bitmap, kRowsBetweenParts)) {
        parts += sixel_part(bitmap, layout, part, &shown);
    }
    if (parts.empty()) return parts;
    std::string whole = sixel_part(bitmap, layout, BitmapRect{});
    return whole.size() < parts.size() ? whole : parts;
}

}  // namespace vortlen
