#include "host/terminal/bitmap_rect.h"

#include <algorithm>
#include <cstddef>

namespace vortlen {

std::optional<BitmapRect> changed_rect(const Bitmap& before, const Bitmap& after) {
    const RowSpan rows = changed_rows(before, after);
    if (rows.empty()) return std::nullopt;
    BitmapRect rect{Bitmap::kWidthPx, rows.first, 0, rows.end};
    for (int y = rows.first; y < rows.end; ++y) {
        const auto row = static_cast<std::ptrdiff_t>(y) * Bitmap::kBytesPerRow;
        const auto* a = before.bytes.data() + row;
        const auto* b = after.bytes.data() + row;
        if (std::equal(a, a + Bitmap::kBytesPerRow, b)) continue;
        int first = 0;
        while (a[first] == b[first]) ++first;
        int last = Bitmap::kBytesPerRow - 1;
        while (a[last] == b[last]) --last;
        rect.x0 = std::min(rect.x0, first * 8);
        rect.x1 = std::max(rect.x1, (last + 1) * 8);
    }
    return rect;
}

}  // namespace vortlen
