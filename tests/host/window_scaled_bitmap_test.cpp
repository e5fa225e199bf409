#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "host/window/scaled_bitmap.h"

namespace vortlen {
namespace {

constexpr std::uint32_t kWhite = 0xFFFFFFFFu;
constexpr std::uint32_t kBlack = 0xFF000000u;
constexpr std::uint32_t kUntouched = 0x12345678u;

// A 32-bit surface of its own, every pixel kUntouched to begin with; rows may be padded.
struct TestSurface {
    TestSurface(int width_px, int height_px, int padding_px = 0)
        : pitch_px(width_px + padding_px),
          pixels(static_cast<std::size_t>(pitch_px * height_px), kUntouched) {
        surface.pixels = reinterpret_cast<std::uint8_t*>(pixels.data());
        surface.width_px = width_px;
        surface.height_px = height_px;
        surface.pitch_bytes = pitch_px * 4;
        surface.bytes_per_pixel = 4;
        surface.white = kWhite;
        surface.black = kBlack;
    }
    std::uint32_t at(int x, int y) const {
        return pixels[static_cast<std::size_t>(y * pitch_px + x)];
    }

    int pitch_px;
    std::vector<std::uint32_t> pixels;
    PixelSurface surface;
};

Bitmap sample_bitmap() {
    Bitmap bitmap;
    for (std::size_t i = 0; i < bitmap.bytes.size(); ++i) {
        bitmap.bytes[i] = static_cast<std::uint8_t>((i * 37 + i / 80 * 11) & 0xFF);
    }
    return bitmap;
}

TEST(ScaledBitmap, EachBitmapPixelBecomesABlockOfScreenPixels) {
    const Bitmap bitmap = sample_bitmap();
    TestSurface target(1280, 1000);
    ScaledBitmap painter;
    painter.draw_rows(bitmap, 0, Bitmap::kHeightPx, {0, 0, 1280, 1000}, target.surface);
    for (int y = 0; y < 1000; ++y) {
        for (int x = 0; x < 1280; ++x) {
            ASSERT_EQ(target.at(x, y), bitmap.pixel(x / 2, y / 5) ? kWhite : kBlack)
                << x << "," << y;
        }
    }
}

TEST(ScaledBitmap, DrawsOnlyTheRowsAskedForInsideThePicturesPlace) {
    const Bitmap bitmap = sample_bitmap();
    TestSurface target(1500, 1100, 16);
    const PixelRect rect{110, 50, 1280, 1000};
    ScaledBitmap painter;
    painter.draw_rows(bitmap, 10, 13, rect, target.surface);
    for (int y = 0; y < 1100; ++y) {
        for (int x = 0; x < target.pitch_px; ++x) {
            const bool drawn = x >= 110 && x < 1390 && y >= 50 + 10 * 5 && y < 50 + 13 * 5;
            const std::uint32_t expected =
                !drawn ? kUntouched : (bitmap.pixel((x - 110) / 2, (y - 50) / 5) ? kWhite : kBlack);
            ASSERT_EQ(target.at(x, y), expected) << x << "," << y;
        }
    }
}

TEST(ScaledBitmap, CutsOffWhatFallsOutsideTheSurface) {
    const Bitmap bitmap = sample_bitmap();
    // A surface smaller than the bitmap, the picture sticking out on every side.
    TestSurface target(600, 150);
    ScaledBitmap painter;
    painter.draw_rows(bitmap, 0, Bitmap::kHeightPx, {-20, -25, 640, 200}, target.surface);
    for (int y = 0; y < 150; ++y) {
        for (int x = 0; x < 600; ++x) {
            ASSERT_EQ(target.at(x, y), bitmap.pixel(x + 20, y + 25) ? kWhite : kBlack);
        }
    }
}

TEST(ScaledBitmap, WritesSixteenAndTwentyFourBitPixels) {
    Bitmap bitmap;
    bitmap.set_pixel(0, 0);
    bitmap.set_pixel(2, 0);
    for (const int bytes_per_pixel : {2, 3}) {
        const int width_px = 640 * 3;
        std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width_px * bytes_per_pixel * 200),
                                         0x5A);
        PixelSurface surface{pixels.data(),
                             width_px,
                             200,
                             width_px * bytes_per_pixel,
                             bytes_per_pixel,
                             bytes_per_pixel == 2 ? 0xFFFFu : 0xFFFFFFu,
                             0};
        ScaledBitmap painter;
        painter.draw_rows(bitmap, 0, 1, {0, 0, width_px, 200}, surface);
        // Bitmap pixels 0 and 2 lit, 1 dark: screen pixels 0-2 and 6-8 white, 3-5 black.
        for (int x = 0; x < 12; ++x) {
            const std::uint8_t expected = (x < 3 || (x >= 6 && x < 9)) ? 0xFF : 0x00;
            for (int b = 0; b < bytes_per_pixel; ++b) {
                ASSERT_EQ(pixels[static_cast<std::size_t>(x * bytes_per_pixel + b)], expected)
                    << bytes_per_pixel << " bytes, pixel " << x;
            }
        }
        EXPECT_EQ(pixels[static_cast<std::size_t>(width_px * bytes_per_pixel)], 0x5A)
            << "row 1 is not asked for";
    }
}

}  // namespace
}  // namespace vortlen
