// Where the screen goes as pixels in a terminal: lit pixels are white, the rest black; each
// bitmap pixel is a block of scale.x by scale.y terminal pixels. Pure.
#pragma once

#include "host/scale/crisp_scale.h"
#include "host/terminal/graphics_probe.h"

namespace vortlen {

// Where the picture lies in the terminal's text area, which starts at the top left of cell 1, 1.
struct PixelLayout {
    Graphics graphics = Graphics::kNone;
    PixelSize cell;
    Scale scale;
    PixelRect picture;  // in pixels of the text area
    // Where the text area's cell 1, 1 is on the terminal's screen, less one: a tmux pane's top
    // left corner, for images tmux passes through.
    int origin_row = 0;
    int origin_column = 0;
};

// The crisp scale that fits the pixel area (within a sixel limit), centred in the cells of the
// rows the picture may use.
PixelLayout layout_pixels(const GraphicsChoice& choice, int columns, int rows);

}  // namespace vortlen
