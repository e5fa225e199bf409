#include "host/terminal/pixel_image.h"

#include <zlib.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <stdexcept>
#include <vector>

namespace vortlen {

namespace {

// The protocol's limit for the data of one escape sequence.
constexpr std::size_t kKittyChunkBytes = 4096;
// What a strip of a large change is sized for, leaving room for one that packs less well.
constexpr std::size_t kStripBytes = 3000;

std::string cursor_to(int row, int column) {
    return "\x1b[" + std::to_string(row) + ';' + std::to_string(column) + 'H';
}

void append_be32(std::string& out, std::uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8) out += static_cast<char>(value >> shift & 0xFF);
}

void append_png_chunk(std::string& out, const char* type, const std::string& data) {
    append_be32(out, static_cast<std::uint32_t>(data.size()));
    const std::size_t start = out.size();
    out += type;
    out += data;
    const auto* bytes = reinterpret_cast<const Bytef*>(out.data() + start);
    append_be32(out,
                static_cast<std::uint32_t>(crc32(0, bytes, static_cast<uInt>(out.size() - start))));
}

std::string zlib_compressed(const std::string& data) {
    uLongf size = compressBound(static_cast<uLong>(data.size()));
    std::string out(size, '\0');
    if (compress2(reinterpret_cast<Bytef*>(out.data()), &size,
                  reinterpret_cast<const Bytef*>(data.data()), static_cast<uLong>(data.size()),
                  Z_BEST_SPEED) != Z_OK) {
        throw std::runtime_error("cannot compress the picture");
    }
    out.resize(size);
    return out;
}

// The part's pixels, scaled, as a one-bit greyscale PNG (1 white, 0 black). Each bitmap row is
// one scaled row and then its copies, which the "up" filter turns into zero bytes: zlib at its
// fastest then packs a screen into a few kilobytes.
std::string png_pixels(const Bitmap& bitmap, Scale scale, const BitmapRect& part) {
    const int width = (part.x1 - part.x0) * scale.x;
    const int height = (part.y1 - part.y0) * scale.y;
    const std::size_t row_bytes = static_cast<std::size_t>(width + 7) / 8;
    std::string rows;
    rows.reserve((row_bytes + 1) * static_cast<std::size_t>(height));
    std::string row(row_bytes, '\0');
    for (int y = part.y0; y < part.y1; ++y) {
        std::fill(row.begin(), row.end(), '\0');
        for (int x = part.x0; x < part.x1; ++x) {
            if (!bitmap.pixel(x, y)) continue;
            for (int i = 0; i < scale.x; ++i) {
                const int at = (x - part.x0) * scale.x + i;
                row[static_cast<std::size_t>(at / 8)] |= static_cast<char>(0x80 >> (at % 8));
            }
        }
        rows += '\0';  // filter: none
        rows += row;
        for (int i = 1; i < scale.y; ++i) {
            rows += '\2';  // filter: up, the same row again
            rows.append(row_bytes, '\0');
        }
    }
    std::string png = "\x89PNG\r\n\x1a\n";
    std::string header;
    append_be32(header, static_cast<std::uint32_t>(width));
    append_be32(header, static_cast<std::uint32_t>(height));
    header += std::string("\x01\x00\x00\x00\x00", 5);  // 1 bit, greyscale, no interlace
    append_png_chunk(png, "IHDR", header);
    append_png_chunk(png, "IDAT", zlib_compressed(rows));
    append_png_chunk(png, "IEND", "");
    return png;
}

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

}  // namespace

PixelLayout layout_pixels(const GraphicsChoice& choice, int columns, int rows) {
    PixelLayout layout;
    layout.graphics = choice.graphics;
    layout.cell = choice.cell;
    layout.scale = choose_scale(pixel_area(choice, columns, rows));
    const PixelSize cells{choice.cell.width_px * columns,
                          choice.cell.height_px * picture_rows(choice, rows)};
    const PixelSize size = scaled_size(layout.scale);
    layout.picture = PixelRect{std::max(0, (cells.width_px - size.width_px) / 2),
                               std::max(0, (cells.height_px - size.height_px) / 2), size.width_px,
                               size.height_px};
    return layout;
}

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

namespace {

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

std::optional<BitmapRect> changed_rect(const Bitmap& before, const Bitmap& after) {
    std::optional<BitmapRect> rect;
    for (int y = 0; y < Bitmap::kHeightPx; ++y) {
        const auto row = static_cast<std::ptrdiff_t>(y) * Bitmap::kBytesPerRow;
        const auto* a = before.bytes.data() + row;
        const auto* b = after.bytes.data() + row;
        if (std::equal(a, a + Bitmap::kBytesPerRow, b)) continue;
        int first = 0;
        while (a[first] == b[first]) ++first;
        int last = Bitmap::kBytesPerRow - 1;
        while (a[last] == b[last]) --last;
        if (!rect) rect = BitmapRect{first * 8, y, (last + 1) * 8, y + 1};
        rect->x0 = std::min(rect->x0, first * 8);
        rect->x1 = std::max(rect->x1, (last + 1) * 8);
        rect->y1 = y + 1;
    }
    return rect;
}

std::string base64(std::string_view bytes) {
    static constexpr char kDigits[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    out.reserve((bytes.size() + 2) / 3 * 4);
    std::size_t i = 0;
    for (; i + 3 <= bytes.size(); i += 3) {
        const std::uint32_t v = std::uint32_t{static_cast<std::uint8_t>(bytes[i])} << 16 |
                                std::uint32_t{static_cast<std::uint8_t>(bytes[i + 1])} << 8 |
                                static_cast<std::uint8_t>(bytes[i + 2]);
        out += kDigits[v >> 18];
        out += kDigits[v >> 12 & 63];
        out += kDigits[v >> 6 & 63];
        out += kDigits[v & 63];
    }
    if (const std::size_t left = bytes.size() - i; left > 0) {
        std::uint32_t v = std::uint32_t{static_cast<std::uint8_t>(bytes[i])} << 16;
        if (left == 2) v |= std::uint32_t{static_cast<std::uint8_t>(bytes[i + 1])} << 8;
        out += kDigits[v >> 18];
        out += kDigits[v >> 12 & 63];
        out += left == 2 ? kDigits[v >> 6 & 63] : '=';
        out += '=';
    }
    return out;
}

}  // namespace vortlen
