// The picture as kitty graphics and as sixel: the bytes decoded here on their own and compared,
// pixel for pixel, with the bitmap at its scale and place.
#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "host/terminal/base64.h"
#include "host/terminal/bitmap_rect.h"
#include "host/terminal/kitty_image.h"
#include "host/terminal/pixel_layout.h"
#include "host/terminal/sixel_image.h"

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

// Noise, which packs badly: a whole screen of it needs many chunks.
Bitmap noise_bitmap() {
    Bitmap bitmap;
    std::uint32_t seed = 12345;
    for (std::uint8_t& byte : bitmap.bytes) {
        seed = seed * 1103515245u + 12345u;
        byte = static_cast<std::uint8_t>(seed >> 16);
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

std::uint32_t be32(const std::string& bytes, std::size_t at) {
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < 4; ++i) {
        value = value << 8 | static_cast<std::uint8_t>(bytes.at(at + i));
    }
    return value;
}

// A one-bit greyscale PNG, as the program writes them: its size and which pixels are white.
struct Png {
    int width = 0;
    int height = 0;
    std::vector<bool> white;
};

Png decode_png(const std::string& png) {
    Png image;
    EXPECT_EQ(png.substr(0, 8), "\x89PNG\r\n\x1a\n");
    std::string data;
    for (std::size_t at = 8; at + 12 <= png.size();) {
        const std::uint32_t length = be32(png, at);
        const std::string type = png.substr(at + 4, 4);
        const std::string body = png.substr(at + 8, length);
        const auto* crc_bytes = reinterpret_cast<const Bytef*>(png.data() + at + 4);
        EXPECT_EQ(crc32(0, crc_bytes, length + 4), be32(png, at + 8 + length)) << type;
        if (type == "IHDR") {
            image.width = static_cast<int>(be32(body, 0));
            image.height = static_cast<int>(be32(body, 4));
            EXPECT_EQ(body.substr(8), std::string("\x01\x00\x00\x00\x00", 5));
        } else if (type == "IDAT") {
            data += body;
        }
        at += 12 + length;
    }
    const std::size_t row_bytes = static_cast<std::size_t>(image.width + 7) / 8;
    const std::string rows =
        inflated(data, (row_bytes + 1) * static_cast<std::size_t>(image.height));
    std::string previous(row_bytes, '\0');
    for (int y = 0; y < image.height; ++y) {
        const std::size_t start = static_cast<std::size_t>(y) * (row_bytes + 1);
        const char filter = rows.at(start);
        EXPECT_TRUE(filter == 0 || filter == 2);
        std::string row = rows.substr(start + 1, row_bytes);
        if (filter == 2) {
            for (std::size_t i = 0; i < row_bytes; ++i)
                row[i] = static_cast<char>(row[i] + previous[i]);
        }
        for (int x = 0; x < image.width; ++x) {
            image.white.push_back(
                (static_cast<std::uint8_t>(row[static_cast<std::size_t>(x / 8)]) >> (7 - x % 8)) &
                1u);
        }
        previous = row;
    }
    return image;
}

struct KittyCommand {
    std::string keys;  // of the first chunk
    Png image;
    int chunks = 0;
};

// The bytes before the first command, and the command, its chunks joined.
std::pair<std::string, KittyCommand> read_kitty(const std::string& bytes) {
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
    command.image = decode_png(base64_decoded(data));
    return {bytes.substr(0, first), command};
}

// How many pixels of `image`, put at x, y of the scaled bitmap, differ from it.
int mismatches(const Png& image, const Bitmap& bitmap, Scale scale, int x0, int y0) {
    int differ = 0;
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            const bool lit = bitmap.pixel((x0 + x) / scale.x, (y0 + y) / scale.y);
            differ += image.white[static_cast<std::size_t>(y * image.width + x)] != lit;
        }
    }
    return differ;
}

// A kitty terminal of 160 x 60 cells of 9 x 18 pixels: 1440 x 1080, room for 2 x 5.
PixelLayout kitty_layout() {
    GraphicsChoice choice;
    choice.graphics = Graphics::kKitty;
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
    xterm.graphics = Graphics::kSixel;
    xterm.cell = {6, 13};
    xterm.sixel_limit = PixelSize{1000, 1000};
    const PixelLayout capped = layout_pixels(xterm, 216, 78);
    EXPECT_EQ(capped.scale, (Scale{1, 3}));
    EXPECT_EQ(capped.picture, (PixelRect{328, 200, 640, 600}));
}

TEST(KittyImage, WholePicturePlacedAtItsCellAndOffset) {
    const Bitmap bitmap = noise_bitmap();
    const PixelLayout layout = kitty_layout();
    const auto [before, command] = read_kitty(kitty_picture(bitmap, layout));
    EXPECT_EQ(before, "\x1b[3;9H");  // 80 = 8 cells + 8 pixels across, 40 = 2 cells + 4 down
    EXPECT_EQ(command.keys, "a=T,f=100,i=7001,p=1,X=8,Y=4,C=1,q=2,m=1");
    EXPECT_GT(command.chunks, 1);
    EXPECT_EQ(command.image.width, 1280);
    EXPECT_EQ(command.image.height, 1000);
    EXPECT_EQ(mismatches(command.image, bitmap, layout.scale, 0, 0), 0);
}

// Applies the frame changes of a part, each in one chunk, to a picture of `lit` pixels; returns
// how many changes there were.
int apply_kitty_parts(const std::string& bytes, std::vector<int>& picture, int width) {
    int count = 0;
    for (std::size_t at = 0; at < bytes.size(); ++count) {
        EXPECT_EQ(bytes.compare(at, 3, "\x1b_G"), 0);
        const std::size_t semicolon = bytes.find(';', at);
        const std::size_t end = bytes.find("\x1b\\", at);
        int x = 0, y = 0;
        const std::string keys = bytes.substr(at + 3, semicolon - at - 3);
        EXPECT_EQ(std::sscanf(keys.c_str(), "a=f,r=1,f=100,i=7001,x=%d,y=%d,q=2,m=0", &x, &y), 2)
            << keys;
        EXPECT_LE(end - semicolon - 1, 4096u);
        const Png image =
            decode_png(base64_decoded(bytes.substr(semicolon + 1, end - semicolon - 1)));
        for (int j = 0; j < image.height; ++j) {
            for (int i = 0; i < image.width; ++i) {
                int& pixel = picture.at(static_cast<std::size_t>((y + j) * width + x + i));
                EXPECT_EQ(pixel, -1) << "written twice";
                pixel = image.white[static_cast<std::size_t>(j * image.width + i)];
            }
        }
        at = end + 2;
    }
    return count;
}

void expect_kitty_part(const Bitmap& bitmap, const BitmapRect& part, bool in_one) {
    const PixelLayout layout = kitty_layout();
    const Scale s = layout.scale;
    const int width = Bitmap::kWidthPx * s.x;
    std::vector<int> picture(static_cast<std::size_t>(width * Bitmap::kHeightPx * s.y), -1);
    const int commands = apply_kitty_parts(kitty_part(bitmap, layout, part), picture, width);
    EXPECT_EQ(commands == 1, in_one) << commands << " changes";
    int differ = 0;
    for (int y = 0; y < Bitmap::kHeightPx * s.y; ++y) {
        for (int x = 0; x < width; ++x) {
            const bool inside =
                x >= part.x0 * s.x && x < part.x1 * s.x && y >= part.y0 * s.y && y < part.y1 * s.y;
            const int expected = inside ? bitmap.pixel(x / s.x, y / s.y) : -1;
            differ += picture[static_cast<std::size_t>(y * width + x)] != expected;
        }
    }
    EXPECT_EQ(differ, 0);
}

TEST(KittyImage, PartWrittenIntoTheImageInChunksOfTheirOwn) {
    const Bitmap bitmap = sample_bitmap();
    expect_kitty_part(bitmap, BitmapRect{96, 8, 200, 16}, true);
    expect_kitty_part(bitmap, BitmapRect{}, true);
    // A screen of noise is more than one chunk: strips, each its own change.
    expect_kitty_part(noise_bitmap(), BitmapRect{}, false);
    EXPECT_EQ(kitty_delete(), "\x1b_Ga=d,d=I,i=7001,q=2\x1b\\");
}

// A terminal's pixels as sixel images leave them: each pixel of the text area with its colour
// register, -1 where nothing was drawn. Images are read as xterm reads them: each starts at the
// cell the cursor was put in; with 0 as its second parameter its raster area is cleared to
// register 0 first, with 1 the pixels it does not set stay as they are; an image that sets no
// pixel is not shown at all.
struct SixelScreen {
    PixelSize cell;
    PixelSize size;           // of the text area
    std::vector<int> pixels;  // row by row: the register of each pixel of the text area
    int images = 0;

    SixelScreen(PixelSize cell_size, PixelSize area)
        : cell(cell_size),
          size(area),
          pixels(static_cast<std::size_t>(area.width_px * area.height_px), -1) {}

    int at(int x, int y) const { return pixels[index(x, y)]; }
    void set(int x, int y, int colour) {
        EXPECT_TRUE(x >= 0 && x < size.width_px && y >= 0 && y < size.height_px) << x << "," << y;
        pixels[index(x, y)] = colour;
    }

    void draw(const std::string& bytes) {
        std::size_t at = 0;
        while (at < bytes.size()) at = draw_image(bytes, at);
    }

private:
    std::size_t index(int x, int y) const {
        return static_cast<std::size_t>(y) * static_cast<std::size_t>(size.width_px) +
               static_cast<std::size_t>(x);
    }

    std::size_t draw_image(const std::string& bytes, std::size_t at) {
        ++images;
        int row = 0;
        int column = 0;
        EXPECT_EQ(std::sscanf(bytes.c_str() + at, "\x1b[%d;%dH", &row, &column), 2);
        at = bytes.find("\x1bP", at);
        const std::size_t q = bytes.find('q', at);
        const std::string introducer = bytes.substr(at + 2, q - at - 2);
        EXPECT_TRUE(introducer == "9;0;0" || introducer == "9;1;0") << introducer;
        const bool clears = introducer == "9;0;0";
        const std::size_t end = bytes.find("\x1b\\", q);
        EXPECT_NE(end, std::string::npos);
        at = q + 1;
        const auto number = [&] {
            int value = 0;
            while (at < end && std::isdigit(static_cast<unsigned char>(bytes[at]))) {
                value = value * 10 + (bytes[at++] - '0');
            }
            return value;
        };
        const int left = (column - 1) * cell.width_px;
        const int top = (row - 1) * cell.height_px;
        std::map<int, std::string> colours;
        std::map<std::pair<int, int>, int> drawn;
        std::pair<int, int> raster{0, 0};
        int x = 0;
        int band = 0;
        int colour = 0;
        while (at < end) {
            const char c = bytes[at];
            if (c == '"') {
                ++at;
                EXPECT_EQ(number(), 1);
                ++at;
                EXPECT_EQ(number(), 1);
                ++at;
                const int width = number();
                ++at;
                raster = {width, number()};
            } else if (c == '#') {
                ++at;
                colour = number();
                if (bytes[at] == ';') {
                    const std::size_t next = bytes.find_first_of(
                        "#$-!?@ABCDEFGHIJKLMNOPQRSTUVWXYZ"
                        "[\\]^_`abcdefghijklmnopqrstuvwxyz{|}~",
                        at);
                    colours[colour] = bytes.substr(at + 1, std::min(next, end) - at - 1);
                    at = std::min(next, end);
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
                        if ((bits & (1 << k)) == 0) continue;
                        const bool fresh = drawn.emplace(std::pair{x, band + k}, colour).second;
                        EXPECT_TRUE(fresh) << "pixel " << x << "," << band + k << " set twice";
                    }
                }
            }
        }
        if (drawn.empty()) return end + 2;
        for (int y = 0; clears && y < raster.second; ++y) {
            for (int i = 0; i < raster.first; ++i) set(left + i, top + y, 0);
        }
        for (const auto& [where, register_number] : drawn) {
            set(left + where.first, top + where.second, register_number);
        }
        EXPECT_EQ(colours[0], "2;0;0;0");
        EXPECT_EQ(colours[1], "2;100;100;100");
        return end + 2;
    }
};

// xterm at 216 x 78 cells of 6 x 13: the picture at 2 x 5, at 8, 0 in the text area.
PixelLayout sixel_layout() {
    GraphicsChoice choice;
    choice.graphics = Graphics::kSixel;
    choice.cell = {6, 13};
    choice.sixel_limit = PixelSize{1920, 1200};
    return layout_pixels(choice, 216, 78);
}

// How many pixels of the picture area differ from `bitmap` at its scale and place.
int picture_mismatches(const SixelScreen& screen, const Bitmap& bitmap, const PixelLayout& layout) {
    const PixelRect& p = layout.picture;
    int differ = 0;
    for (int y = 0; y < p.height_px; ++y) {
        for (int x = 0; x < p.width_px; ++x) {
            const int lit = bitmap.pixel(x / layout.scale.x, y / layout.scale.y);
            differ += screen.at(p.x_px + x, p.y_px + y) != lit;
        }
    }
    return differ;
}

// A screen that shows `bitmap` already, drawn pixel by pixel, with something outside it.
SixelScreen screen_showing(const Bitmap& bitmap, const PixelLayout& layout) {
    const PixelRect& p = layout.picture;
    SixelScreen screen(layout.cell, {p.x_px + p.width_px + layout.cell.width_px,
                                     p.y_px + p.height_px + layout.cell.height_px});
    for (int y = 0; y < p.height_px; ++y) {
        for (int x = 0; x < p.width_px; ++x) {
            screen.set(p.x_px + x, p.y_px + y,
                       bitmap.pixel(x / layout.scale.x, y / layout.scale.y));
        }
    }
    return screen;
}

// Draws the part of `bitmap` over what the terminal shows (`shown`, or noise where the picture
// goes) and checks that the terminal then shows `bitmap` there, black in the cells around the
// part outside the picture (as the blank cells around it are) or as they were, and nothing
// beyond its cells.
void expect_sixel_shows(const Bitmap& bitmap, const PixelLayout& layout, const BitmapRect& part,
                        const Bitmap* shown = nullptr) {
    SixelScreen screen = screen_showing(shown != nullptr ? *shown : noise_bitmap(), layout);
    const SixelScreen before = screen;
    screen.draw(sixel_part(bitmap, layout, part, shown));
    EXPECT_EQ(screen.images, 1);
    const PixelRect& p = layout.picture;
    const Scale s = layout.scale;
    // The image starts in the cell of the part's first pixel, and covers the part.
    const int origin_x = (p.x_px + part.x0 * s.x) / layout.cell.width_px * layout.cell.width_px;
    const int origin_y = (p.y_px + part.y0 * s.y) / layout.cell.height_px * layout.cell.height_px;
    const int right = p.x_px + part.x1 * s.x;
    const int bottom = p.y_px + part.y1 * s.y;
    int mismatches = 0;
    for (int y = 0; y < screen.size.height_px; ++y) {
        for (int x = 0; x < screen.size.width_px; ++x) {
            const int colour = screen.at(x, y);
            const bool in_image = x >= origin_x && x < right && y >= origin_y && y < bottom;
            const bool in_picture =
                x >= p.x_px && x < p.x_px + p.width_px && y >= p.y_px && y < p.y_px + p.height_px;
            if (in_image && !in_picture) {
                // Cleared to black by an image on a cleared background, or left as it was.
                mismatches += colour != 0 && colour != before.at(x, y);
                continue;
            }
            const int expected = !in_image ? before.at(x, y)
                                           : bitmap.pixel((x - p.x_px) / s.x, (y - p.y_px) / s.y);
            mismatches += colour != expected;
        }
    }
    EXPECT_EQ(mismatches, 0);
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
    expect_sixel_shows(sample_bitmap(), sixel_layout(), BitmapRect{0, 0, 8, 1});
}

// A page drawn whole is its lit pixels run-length coded on a cleared background: the dark ones
// cost nothing, so a page of text costs little more than its ink.
TEST(SixelImage, WholePictureIsItsLitPixelsOnAClearedBackground) {
    const PixelLayout layout = sixel_layout();
    Bitmap empty;
    const std::string blank = sixel_part(empty, layout, BitmapRect{});
    EXPECT_LT(blank.size(), 400u);  // a header and a "-" for each of its 167 bands
    Bitmap line = empty;
    for (int x = 0; x < Bitmap::kWidthPx; x += 2) line.set_pixel(x, 100);
    // One row of 320 dots, five pixel rows high: one band or two, "??~~" in runs at most.
    EXPECT_LT(sixel_part(line, layout, BitmapRect{}).size(), blank.size() + 2 * 1280 + 16);
}

// Over a screen already shown, each part is drawn cleared or only what changed, whichever is
// shorter; either way the screen ends up right.
TEST(SixelImage, ChangesOverWhatIsShown) {
    const Bitmap before = sample_bitmap();
    Bitmap after = before;
    for (int y = 60; y < 120; ++y) {
        for (int x = 0; x < Bitmap::kWidthPx; x += 3) after.set_pixel(x, y);
    }
    const BitmapRect part = *changed_rect(before, after);
    expect_sixel_shows(after, sixel_layout(), part, &before);
    // A few pixels changed in a large part: only they are drawn.
    Bitmap dotted = before;
    dotted.set_pixel(0, 60);
    dotted.set_pixel(639, 119);
    expect_sixel_shows(dotted, sixel_layout(), part, &before);
    EXPECT_LT(sixel_part(dotted, sixel_layout(), part, &before).size(),
              sixel_part(dotted, sixel_layout(), part).size() / 4);
}

// The change from one screen to another: the screen ends up right, never costs more than the new
// one drawn whole, and a change in two places far apart costs about what those places do.
TEST(SixelImage, ChangeFromOneScreenToTheNext) {
    const PixelLayout layout = sixel_layout();
    const Bitmap before = sample_bitmap();
    const auto expect_change = [&](const Bitmap& after) {
        SixelScreen screen = screen_showing(before, layout);
        const std::string change = sixel_change(before, after, layout);
        screen.draw(change);
        EXPECT_EQ(picture_mismatches(screen, after, layout), 0);
        EXPECT_LE(change.size(), sixel_part(after, layout, BitmapRect{}).size());
        return change;
    };
    EXPECT_EQ(sixel_change(before, before, layout), "");
    expect_change(noise_bitmap());
    expect_change(Bitmap{});
    Bitmap two_places = before;
    for (int x = 0; x < 64; ++x) {
        two_places.set_pixel(x, 3);
        two_places.set_pixel(600 + x / 2, 190);
    }
    const std::string change = expect_change(two_places);
    const Bitmap top_only = [&] {
        Bitmap b = before;
        for (int x = 0; x < 64; ++x) b.set_pixel(x, 3);
        return b;
    }();
    EXPECT_LT(change.size(), 3 * sixel_change(before, top_only, layout).size());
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

TEST(ChangedRect, PartsOfRowsFarApart) {
    Bitmap before;
    Bitmap after;
    EXPECT_TRUE(changed_parts(before, after, 8).empty());
    after.set_pixel(100, 7);
    after.set_pixel(300, 9);    // two rows below: the same part
    after.set_pixel(20, 30);    // 20 rows below: a part of its own
    after.set_pixel(639, 199);  // and another
    EXPECT_EQ(changed_parts(before, after, 8),
              (std::vector<BitmapRect>{{96, 7, 304, 10}, {16, 30, 24, 31}, {632, 199, 640, 200}}));
    EXPECT_EQ(changed_parts(before, after, 200), (std::vector<BitmapRect>{{16, 7, 640, 200}}));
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
