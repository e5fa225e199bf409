#include "host/terminal/pixel_layout.h"

#include <algorithm>

namespace vortlen {

PixelLayout layout_pixels(const GraphicsChoice& choice, int columns, int rows) {
    PixelLayout layout;
    layout.graphics = choice.graphics;
    layout.cell = choice.cell;
    layout.scale = choose_scale(pixel_area(choice, columns, rows));
    const PixelSize cells{choice.cell.width_px * columns,
                          choice.cell.height_px * picture_rows(choice, rows)};
    const PixelSize size = scaled_size(layout.scale);
    layout.picture = PixelRect{std::max(0, (cells.width_px - size.width_px) / 2),
                               std::max(0, (cells.height_px - size.height_px) / 2), size.width_px,
                               size.height_px};
    return layout;
}

}  // namespace vortlen
