#include "host/terminal/bitmap_rect.h"

#include <algorithm>
#include <cstddef>

namespace vortlen {

namespace {

// The changed bytes of row y: first and one past the last, or nothing when the row is equal.
std::optional<std::pair<int, int>> changed_bytes(const Bitmap& before, const Bitmap& after,
                                                 int y) {
    const auto row = static_cast<std::ptrdiff_t>(y) * Bitmap::kBytesPerRow;
    const auto* a = before.bytes.data() + row;
    const auto* b = after.bytes.data() + row;
    if (std::equal(a, a + Bitmap::kBytesPerRow, b)) return std::nullopt;
    int first = 0;
    while (a[first] == b[first]) ++first;
    int last = Bitmap::kBytesPerRow - 1;
    while (a[last] == b[last]) --last;
    return std::pair{first, last + 1};
}

// Widens `rect` (rows already set) to the changed bytes of its rows.
void widen_to_changes(BitmapRect& rect, const Bitmap& before, const Bitmap& after) {
    rect.x0 = Bitmap::kWidthPx;
    rect.x1 = 0;
    for (int y = rect.y0; y < rect.y1; ++y) {
        if (const auto bytes = changed_bytes(before, after, y)) {
            rect.x0 = std::min(rect.x0, bytes->first * 8);
            rect.x1 = std::max(rect.x1, bytes->second * 8);
        }
    }
}

}  // namespace

std::optional<BitmapRect> changed_rect(const Bitmap& before, const Bitmap& after) {
    const RowSpan rows = changed_rows(before, after);
    if (rows.empty()) return std::nullopt;
    BitmapRect rect{0, rows.first, 0, rows.end};
    widen_to_changes(rect, before, after);
    return rect;
}

std::vector<BitmapRect> changed_parts(const Bitmap& before, const Bitmap& after, int gap_rows) {
    std::vector<BitmapRect> parts;
    const RowSpan rows = changed_rows(before, after);
    int unchanged = 0;  // rows since the last changed one
    for (int y = rows.first; y < rows.end; ++y) {
        if (!changed_bytes(before, after, y)) {
            ++unchanged;
            continue;
        }
        if (parts.empty() || unchanged >= gap_rows) {
            parts.push_back(BitmapRect{0, y, 0, y + 1});
        }
        parts.back().y1 = y + 1;
        unchanged = 0;
    }
    for (BitmapRect& part : parts) widen_to_changes(part, before, after);
    return parts;
}

}  // namespace vortlen
