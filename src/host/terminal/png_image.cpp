#include "host/terminal/png_image.h"

#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <stdexcept>

namespace vortlen {

namespace {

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

}  // namespace

// Each bitmap row is one scaled row and then its copies, which the "up" filter turns into zero
// bytes: zlib at its fastest then packs a screen into a few kilobytes.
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

}  // namespace vortlen
