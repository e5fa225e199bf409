#include "console/bitmap.h"

#include <cstddef>
#include <cstring>

namespace vortlen {

RowSpan changed_rows(const Bitmap& a, const Bitmap& b) {
    auto row_differs = [&](int y) {
        const auto offset = static_cast<std::size_t>(y) * Bitmap::kBytesPerRow;
        return std::memcmp(&a.bytes[offset], &b.bytes[offset], Bitmap::kBytesPerRow) != 0;
    };
    RowSpan rows{0, Bitmap::kHeightPx};
    while (rows.first < rows.end && !row_differs(rows.first)) ++rows.first;
    while (rows.end > rows.first && !row_differs(rows.end - 1)) --rows.end;
    if (rows.empty()) return RowSpan{};
    return rows;
}

}  // namespace vortlen
