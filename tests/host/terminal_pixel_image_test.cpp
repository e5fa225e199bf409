// The picture as kitty graphics and as sixel: the bytes decoded here on their own and compared,
// pixel for pixel, with the bitmap at its scale and place.
#include <gtest/gtest.h>
#include <zlib.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "host/terminal/pixel_image.h"

namespace vortlen {
namespace {

// A bitmap with something in every row: diagonal strokes and a block.
Bitmap sample_bitmap() {
    Bitmap bitmap;
    for (int y = 0; y < Bitmap::kHeightPx; ++y) {
        for (int x = y % 7; x < Bitmap::kWidthPx; x += 7 + y % 3) bitmap.set_pixel(x, y);
    }
    for (int y = 40; y < 60; ++y) {
        for (int x = 100; x < 180; ++x) bitmap.set_pixel(x, y);
    }
    return bitmap;
}

std::string base64_decoded(const std::string& text) {
    std::string out;
    unsigned value = 0;
    int bits = 0;
    for (const char c : text) {
        if (c == '=') break;
        const std::string digits =
            "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
        value = value << 6 | static_cast<unsigned>(digits.find(c));
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            out.push_back(static_cast<char>(value >> bits & 0xFF));
        }
    }
    return out;
}

std::string inflated(const std::string& data, std::size_t size) {
    std::string out(size, '\0');
    uLongf length = static_cast<uLongf>(size);
    EXPECT_EQ(
        uncompress(reinterpret_cast<Bytef*>(out.data()), &length,
                   reinterpret_cast<const Bytef*>(data.data()), static_cast<uLong>(data.size())),
        Z_OK);
    out.resize(length);
    return out;
}

struct KittyCommand {
    std::string keys;     // of the first chunk
    std::string payload;  // decoded and inflated
    int chunks = 0;
};

// The bytes before the first command, and the command, its chunks joined.
std::pair<std::string, KittyCommand> read_kitty(const std::string& bytes, std::size_t size) {
    KittyCommand command;
    const std::size_t first = bytes.find("\x1b_G");
    std::string data;
    for (std::size_t at = first; at < bytes.size();) {
        EXPECT_EQ(bytes.compare(at, 3, "\x1b_G"), 0);
        const std::size_t semicolon = bytes.find(';', at);
        const std::size_t end = bytes.find("\x1b\\", at);
        const std::string keys = bytes.substr(at + 3, semicolon - at - 3);
        if (command.chunks++ == 0) command.keys = keys;
        EXPECT_LE(end - semicolon - 1, 4096u);
        data += bytes.substr(semicolon + 1, end - semicolon - 1);
        at = end + 2;
        if (keys.find("m=0") != std::string::npos) {
            EXPECT_EQ(at, bytes.size());
            break;
        }
    }
    command.payload = inflated(base64_decoded(data), size);
    return {bytes.substr(0, first), command};
}

std::string expected_rgb(const Bitmap& bitmap, Scale scale, const BitmapRect& part) {
    std::string rgb;
    for (int y = part.y0 * scale.y; y < part.y1 * scale.y; ++y) {
        for (int x = part.x0 * scale.x; x < part.x1 * scale.x; ++x) {
            rgb.append(3, bitmap.pixel(x / scale.x, y / scale.y) ? '\xff' : '\0');
        }
    }
    return rgb;
}

// A kitty terminal of 160 x 60 cells of 9 x 18 pixels: 1440 x 1080, room for 2 x 5.
PixelLayout kitty_layout() {
    GraphicsChoice choice;
    choice.graphics = Graphics::kitty;
    choice.cell = {9, 18};
    return layout_pixels(choice, 160, 60);
}

TEST(PixelLayout, CrispScaleCentredInTheCells) {
    const PixelLayout kitty = kitty_layout();
    EXPECT_EQ(kitty.scale, (Scale{2, 5}));
    EXPECT_EQ(kitty.picture, (PixelRect{80, 40, 1280, 1000}));
    // xterm at 216 x 78 cells of 6 x 13, the last row left out (1296 x 1001), but its sixel
    // images capped at 1000 x 1000: the largest crisp scale within the cap, centred in the cells.
    GraphicsChoice xterm;
    xterm.graphics = Graphics::sixel;
    xterm.cell = {6, 13};
    xterm.sixel_limit = PixelSize{1000, 1000};
    const PixelLayout capped = layout_pixels(xterm, 216, 78);
    EXPECT_EQ(capped.scale, (Scale{1, 3}));
    EXPECT_EQ(capped.picture, (PixelRect{328, 200, 640, 600}));
}

TEST(KittyImage, WholePicturePlacedAtItsCellAndOffset) {
    const Bitmap bitmap = sample_bitmap();
    const PixelLayout layout = kitty_layout();
    const auto [before, command] = read_kitty(kitty_picture(bitmap, layout), 1280 * 1000 * 3);
    EXPECT_EQ(before, "\x1b[3;9H");  // 80 = 8 cells + 8 pixels across, 40 = 2 cells + 4 down
    EXPECT_EQ(command.keys, "a=T,f=24,i=7001,p=1,s=1280,v=1000,X=8,Y=4,C=1,o=z,q=2,m=1");
    EXPECT_GT(command.chunks, 1);
    EXPECT_EQ(command.payload, expected_rgb(bitmap, layout.scale, BitmapRect{}));
}

// The frame changes of a part, each in one chunk, and the pixels they write, by image position.
std::map<std::pair<int, int>, std::string> apply_kitty_parts(const std::string& bytes, int* count) {
    std::map<std::pair<int, int>, std::string> pixels;
    *count = 0;
    for (std::size_t at = 0; at < bytes.size(); ++(*count)) {
        EXPECT_EQ(bytes.compare(at, 3, "\x1b_G"), 0);
        const std::size_t semicolon = bytes.find(';', at);
        const std::size_t end = bytes.find("\x1b\\", at);
        int x = 0, y = 0, s = 0, v = 0;
        const std::string keys = bytes.substr(at + 3, semicolon - at - 3);
        EXPECT_EQ(std::sscanf(keys.c_str(), "a=f,r=1,f=24,i=7001,x=%d,y=%d,s=%d,v=%d,o=z,q=2,m=0",
                              &x, &y, &s, &v),
                  4)
            << keys;
        EXPECT_LE(end - semicolon - 1, 4096u);
        const std::string rgb =
            inflated(base64_decoded(bytes.substr(semicolon + 1, end - semicolon - 1)),
                     static_cast<std::size_t>(s * v * 3));
        for (int j = 0; j < v; ++j) {
            for (int i = 0; i < s; ++i) {
                const std::size_t k = static_cast<std::size_t>((j * s + i) * 3);
                EXPECT_TRUE(pixels.emplace(std::pair{x + i, y + j}, rgb.substr(k, 3)).second);
            }
        }
        at = end + 2;
    }
    return pixels;
}

void expect_kitty_part(const Bitmap& bitmap, const BitmapRect& part, bool in_one) {
    const PixelLayout layout = kitty_layout();
    int commands = 0;
    const auto pixels = apply_kitty_parts(kitty_part(bitmap, layout, part), &commands);
    EXPECT_EQ(commands == 1, in_one);
    const Scale s = layout.scale;
    ASSERT_EQ(pixels.size(),
              static_cast<std::size_t>((part.x1 - part.x0) * s.x * (part.y1 - part.y0) * s.y));
    int mismatches = 0;
    for (const auto& [at, rgb] : pixels) {
        const bool lit = bitmap.pixel(at.first / s.x, at.second / s.y);
        mismatches += rgb != std::string(3, lit ? '\xff' : '\0');
    }
    EXPECT_EQ(mismatches, 0);
}

TEST(KittyImage, PartWrittenIntoTheImageInChunksOfTheirOwn) {
    const Bitmap bitmap = sample_bitmap();
    expect_kitty_part(bitmap, BitmapRect{96, 8, 200, 16}, true);
    // The whole screen of strokes is far more than one chunk: strips, each its own change.
    expect_kitty_part(bitmap, BitmapRect{}, false);
    EXPECT_EQ(kitty_delete(), "\x1b_Ga=d,d=I,i=7001,q=2\x1b\\");
}

// Decodes sixel: where the image starts (row, column), its colours, and each pixel's colour
// register, by pixel position within the image.
struct SixelImage {
    int row = 0;
    int column = 0;
    std::string introducer;
    std::map<int, std::string> colours;
    std::map<std::pair<int, int>, int> pixels;  // (x, y) -> register
};

SixelImage read_sixel(const std::string& bytes) {
    SixelImage image;
    std::size_t at = 0;
    EXPECT_EQ(std::sscanf(bytes.c_str(), "\x1b[%d;%dH", &image.row, &image.column), 2);
    at = bytes.find("\x1bP");
    const std::size_t q = bytes.find('q', at);
    image.introducer = bytes.substr(at + 2, q - at - 2);
    at = q + 1;
    EXPECT_EQ(bytes.compare(bytes.size() - 2, 2, "\x1b\\"), 0);
    const auto number = [&] {
        int value = 0;
        while (at < bytes.size() && std::isdigit(static_cast<unsigned char>(bytes[at]))) {
            value = value * 10 + (bytes[at++] - '0');
        }
        return value;
    };
    int x = 0;
    int band = 0;
    int colour = 0;
    while (at < bytes.size() - 2) {
        const char c = bytes[at];
        if (c == '"') {
            at = bytes.find('#', at);
        } else if (c == '#') {
            ++at;
            colour = number();
            if (bytes[at] == ';') {
                const std::size_t end = bytes.find_first_of(
                    "#$-!\x1b?@ABCDEFGHIJKLMNOPQRSTUVWXYZ"
                    "[\\]^_`abcdefghijklmnopqrstuvwxyz{|}~",
                    at);
                image.colours[colour] = bytes.substr(at + 1, end - at - 1);
                at = end;
            }
        } else if (c == '$') {
            x = 0;
            ++at;
        } else if (c == '-') {
            x = 0;
            band += 6;
            ++at;
        } else {
            int count = 1;
            if (c == '!') {
                ++at;
                count = number();
            }
            const int bits = bytes[at++] - '?';
            EXPECT_GE(bits, 0);
            for (int i = 0; i < count; ++i, ++x) {
                for (int k = 0; k < 6; ++k) {
                    if (bits & (1 << k)) {
                        const bool fresh =
                            image.pixels.emplace(std::pair{x, band + k}, colour).second;
                        EXPECT_TRUE(fresh) << "pixel " << x << "," << band + k << " set twice";
                    }
                }
            }
        }
    }
    return image;
}

// xterm at 216 x 78 cells of 6 x 13: the picture at 2 x 5, at 8, 0 in the text area.
PixelLayout sixel_layout() {
    GraphicsChoice choice;
    choice.graphics = Graphics::sixel;
    choice.cell = {6, 13};
    choice.sixel_limit = PixelSize{1920, 1200};
    return layout_pixels(choice, 216, 78);
}

void expect_sixel_shows(const Bitmap& bitmap, const PixelLayout& layout, const BitmapRect& part) {
    const SixelImage image = read_sixel(sixel_part(bitmap, layout, part));
    EXPECT_EQ(image.introducer, "9;1;0");  // 1 : 1 pixels, unset ones left alone
    EXPECT_EQ(image.colours.at(0), "2;0;0;0");
    EXPECT_EQ(image.colours.at(1), "2;100;100;100");
    const PixelRect& p = layout.picture;
    const int origin_x = (image.column - 1) * layout.cell.width_px;
    const int origin_y = (image.row - 1) * layout.cell.height_px;
    // The image starts in the cell of the part's first pixel, and covers the part.
    EXPECT_EQ((p.x_px + part.x0 * layout.scale.x) / layout.cell.width_px, image.column - 1);
    EXPECT_EQ((p.y_px + part.y0 * layout.scale.y) / layout.cell.height_px, image.row - 1);
    const int right = p.x_px + part.x1 * layout.scale.x;
    const int bottom = p.y_px + part.y1 * layout.scale.y;
    int mismatches = 0;
    for (int y = origin_y; y < bottom; ++y) {
        for (int x = origin_x; x < right; ++x) {
            const auto found = image.pixels.find({x - origin_x, y - origin_y});
            const bool inside = x >= p.x_px && y >= p.y_px;
            const int expected =
                !inside                                                                      ? -1
                : bitmap.pixel((x - p.x_px) / layout.scale.x, (y - p.y_px) / layout.scale.y) ? 1
                                                                                             : 0;
            const int shown = found == image.pixels.end() ? -1 : found->second;
            mismatches += shown != expected;
        }
    }
    EXPECT_EQ(mismatches, 0);
    const std::size_t covered =
        static_cast<std::size_t>(right - origin_x) * static_cast<std::size_t>(bottom - origin_y);
    EXPECT_LE(image.pixels.size(), covered);  // nothing beyond the part's cells
}

TEST(SixelImage, WholePictureAtItsPlace) {
    const PixelLayout layout = sixel_layout();
    EXPECT_EQ(layout.scale, (Scale{2, 5}));
    EXPECT_EQ(layout.picture, (PixelRect{8, 0, 1280, 1000}));
    expect_sixel_shows(sample_bitmap(), layout, BitmapRect{});
}

TEST(SixelImage, PartFromTheTopLeftOfItsCell) {
    expect_sixel_shows(sample_bitmap(), sixel_layout(), BitmapRect{96, 41, 200, 57});
    expect_sixel_shows(sample_bitmap(), sixel_layout(), BitmapRect{632, 199, 640, 200});
}

TEST(ChangedRect, SmallestRectangleOfTheChangedBytes) {
    Bitmap before;
    Bitmap after;
    EXPECT_FALSE(changed_rect(before, after).has_value());
    after.set_pixel(100, 7);
    after.set_pixel(300, 9);
    EXPECT_EQ(changed_rect(before, after), (BitmapRect{96, 7, 304, 10}));
    before = after;
    after.set_pixel(639, 199);
    EXPECT_EQ(changed_rect(before, after), (BitmapRect{632, 199, 640, 200}));
}

TEST(Base64, PadsTheLastGroup) {
    EXPECT_EQ(base64(""), "");
    EXPECT_EQ(base64("f"), "Zg==");
    EXPECT_EQ(base64("fo"), "Zm8=");
    EXPECT_EQ(base64("foo"), "Zm9v");
    EXPECT_EQ(base64(std::string("\xff\x00\x10", 3)), "/wAQ");
}

}  // namespace
}  // namespace vortlen
