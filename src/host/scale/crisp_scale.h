// How big the picture is drawn: each bitmap pixel as a whole number of screen pixels across and
// down, so the picture stays crisp, and in the shape of the CGA monitor's 4 : 3 screen, where a
// bitmap pixel is 2.4 times as tall as it is wide.
//
// The rule, for an area (the display's usable area, or a resized window):
//   1. A 4 : 3 scale is x by y screen pixels per bitmap pixel with y / x within 5 % of 2.4
//      (2 x 5, 3 x 7, 4 x 10, 5 x 12, ...). The largest one that fits, by area, wins.
//   2. Where none fits (an area under 1280 x 1000), the next best crisp shape: y is one of the
//      two whole numbers either side of 2.4 x (1 x 2, 1 x 3, 2 x 4, ...), again the largest that
//      fits by area; so 800 x 600 gives 1 x 3 (640 x 600) and 1920 x 900 gives 2 x 4.
//   3. Where not even 1 x 2 fits, 1 x 1: the bitmap pixel for pixel, cut at the edges when the
//      area is smaller still. The window never gets that small (its minimum size is 640 x 200).
#pragma once

namespace vortlen {

struct PixelSize {
    int width_px = 0;
    int height_px = 0;
    bool operator==(const PixelSize&) const = default;
};

// Screen pixels per bitmap pixel.
struct Scale {
    int x = 1;
    int y = 1;
    bool operator==(const Scale&) const = default;
};

struct PixelRect {
    int x_px = 0;
    int y_px = 0;
    int width_px = 0;
    int height_px = 0;
    bool operator==(const PixelRect&) const = default;
};

// True when y / x lies within 5 % of the CGA pixel's 2.4.
bool is_four_by_three(Scale scale);

// The largest crisp scale for `area` by the rule above.
Scale choose_scale(PixelSize area);

// The bitmap's size on the screen at `scale`.
PixelSize scaled_size(Scale scale);

// Where the picture goes in a window of `window` size: the chosen scale, centred (an odd pixel
// of slack goes to the right and bottom).
PixelRect picture_rect(PixelSize window);

}  // namespace vortlen
