#include "host/scale/crisp_scale.h"

#include <gtest/gtest.h>

#include <string>

namespace vortlen {
namespace {

struct ScaleCase {
    PixelSize area;
    Scale expected;
    PixelSize expected_size;
};

class ChooseScale : public ::testing::TestWithParam<ScaleCase> {};

TEST_P(ChooseScale, GivesTheLargestCrispSizeThatFits) {
    const ScaleCase& c = GetParam();
    const Scale scale = choose_scale(c.area);
    EXPECT_EQ(scale, c.expected) << c.area.width_px << " x " << c.area.height_px << " gave "
                                 << scale.x << " x " << scale.y;
    EXPECT_EQ(scaled_size(scale), c.expected_size);
}

INSTANTIATE_TEST_SUITE_P(
    DisplaySizes, ChooseScale,
    ::testing::Values(
        // 3 x 7 would be 1920 x 1400: too high for a 1080 display.
        ScaleCase{{1920, 1080}, {2, 5}, {1280, 1000}},
        ScaleCase{{1920, 1040}, {2, 5}, {1280, 1000}},  // a panel takes 40 rows
        ScaleCase{{1920, 1200}, {2, 5}, {1280, 1000}},
        ScaleCase{{1280, 1024}, {2, 5}, {1280, 1000}},
        ScaleCase{{1280, 1000}, {2, 5}, {1280, 1000}},  // exactly
        ScaleCase{{2560, 1440}, {3, 7}, {1920, 1400}},
        // 5 x 12 would be 3200 x 2400; 4 x 10 (y / x = 2.5, 4 % off) fits.
        ScaleCase{{3840, 2160}, {4, 10}, {2560, 2000}},
        ScaleCase{{3840, 2400}, {5, 12}, {3200, 2400}},
        // 8 x 20 and 9 x 21 both fit and are both 4 : 3; the larger one wins.
        ScaleCase{{7680, 4320}, {9, 21}, {5760, 4200}},
        // Below 1280 x 1000 no 4 : 3 scale fits: the nearest crisp shapes, largest first.
        ScaleCase{{1280, 999}, {2, 4}, {1280, 800}}, ScaleCase{{1920, 900}, {2, 4}, {1280, 800}},
        ScaleCase{{1366, 768}, {1, 3}, {640, 600}}, ScaleCase{{800, 600}, {1, 3}, {640, 600}},
        ScaleCase{{1279, 2000}, {1, 3}, {640, 600}},  // tall but narrow: never 1 x 5
        ScaleCase{{800, 599}, {1, 2}, {640, 400}},
        // Not even 1 x 2: the bitmap pixel for pixel.
        ScaleCase{{640, 399}, {1, 1}, {640, 200}}, ScaleCase{{640, 200}, {1, 1}, {640, 200}},
        ScaleCase{{639, 199}, {1, 1}, {640, 200}}, ScaleCase{{0, 0}, {1, 1}, {640, 200}}),
    [](const auto& test) {
        return "area_" + std::to_string(test.param.area.width_px) + "x" +
               std::to_string(test.param.area.height_px);
    });

TEST(ChooseScale, EveryAreaAtLeast1280By1000GetsA4By3ScaleThatFits) {
    for (int width = 1280; width <= 4000; width += 37) {
        for (int height = 1000; height <= 3000; height += 41) {
            const Scale scale = choose_scale({width, height});
            const PixelSize size = scaled_size(scale);
            ASSERT_TRUE(is_four_by_three(scale)) << width << " x " << height;
            ASSERT_LE(size.width_px, width);
            ASSERT_LE(size.height_px, height);
            // No other 4 : 3 scale that fits is larger.
            for (int x = 1; 640 * x <= width; ++x) {
                for (int y = 1; 200 * y <= height; ++y) {
                    if (!is_four_by_three({x, y})) continue;
                    ASSERT_LE(x * y, scale.x * scale.y) << width << " x " << height;
                }
            }
        }
    }
}

struct ShapeCase {
    Scale scale;
    bool four_by_three;
};

class FourByThree : public ::testing::TestWithParam<ShapeCase> {};

TEST_P(FourByThree, AcceptsPixelShapesWithin5PercentOf2Point4) {
    const ShapeCase& c = GetParam();
    EXPECT_EQ(is_four_by_three(c.scale), c.four_by_three) << c.scale.x << " x " << c.scale.y;
}

INSTANTIATE_TEST_SUITE_P(Shapes, FourByThree,
                         ::testing::Values(ShapeCase{{2, 5}, true},    // 2.5
                                           ShapeCase{{3, 7}, true},    // 2.33
                                           ShapeCase{{4, 10}, true},   // 2.5
                                           ShapeCase{{5, 12}, true},   // 2.4
                                           ShapeCase{{6, 14}, true},   // 2.33
                                           ShapeCase{{6, 15}, true},   // 2.5
                                           ShapeCase{{1, 2}, false},   // 2.0
                                           ShapeCase{{1, 3}, false},   // 3.0
                                           ShapeCase{{2, 4}, false},   // 2.0
                                           ShapeCase{{3, 8}, false},   // 2.67
                                           ShapeCase{{7, 16}, true},   // 2.286, just inside
                                           ShapeCase{{8, 18}, false},  // 2.25, just outside
                                           ShapeCase{{1, 1}, false}),
                         [](const auto& test) {
                             return "pixels_" + std::to_string(test.param.scale.x) + "x" +
                                    std::to_string(test.param.scale.y);
                         });

struct RectCase {
    PixelSize window;
    PixelRect expected;
};

class PictureRect : public ::testing::TestWithParam<RectCase> {};

TEST_P(PictureRect, IsTheChosenScaleCentredOnTheWindow) {
    const RectCase& c = GetParam();
    EXPECT_EQ(picture_rect(c.window), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Windows, PictureRect,
                         ::testing::Values(RectCase{{1280, 1000}, {0, 0, 1280, 1000}},
                                           // Odd slack: the extra pixel goes right and down.
                                           RectCase{{1301, 1011}, {10, 5, 1280, 1000}},
                                           RectCase{{1920, 1080},
                                                    {320, 40, 1280, 1000}},  // maximised
                                           RectCase{{1000, 700}, {180, 50, 640, 600}},
                                           RectCase{{2000, 1500}, {40, 50, 1920, 1400}},
                                           RectCase{{640, 200}, {0, 0, 640, 200}}),
                         [](const auto& test) {
                             return "window_" + std::to_string(test.param.window.width_px) + "x" +
                                    std::to_string(test.param.window.height_px);
                         });

}  // namespace
}  // namespace vortlen
