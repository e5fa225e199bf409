// A rectangle of the bitmap, and the smallest one that holds what changed between two screens.
// Pure.
#pragma once

#include <optional>
#include <vector>

#include "console/bitmap.h"

namespace vortlen {

// A rectangle of the bitmap in bitmap pixels: columns x0 .. x1 - 1, rows y0 .. y1 - 1.
struct BitmapRect {
    int x0 = 0;
    int y0 = 0;
    int x1 = Bitmap::kWidthPx;
    int y1 = Bitmap::kHeightPx;
    bool operator==(const BitmapRect&) const = default;
};

// The smallest rectangle of whole bytes holding every pixel that differs between the two;
// nothing when none does.
std::optional<BitmapRect> changed_rect(const Bitmap& before, const Bitmap& after);

// The changed rows in runs, each with the smallest span of whole bytes holding its changes, top
// to bottom: a run ends where at least `gap_rows` unchanged rows follow it. Empty when nothing
// changed.
std::vector<BitmapRect> changed_parts(const Bitmap& before, const Bitmap& after, int gap_rows);

}  // namespace vortlen
