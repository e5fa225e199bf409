// The screen as pixels for a terminal: where the picture goes, and the bytes that draw it or a
// part of it, in the kitty graphics protocol or as sixel. Lit pixels are white, the rest black;
// each bitmap pixel is a block of scale.x by scale.y terminal pixels. Pure: bytes out.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "console/bitmap.h"
#include "host/scale/crisp_scale.h"
#include "host/terminal/graphics_probe.h"

namespace vortlen {

// Where the picture lies in the terminal's text area, which starts at the top left of cell 1, 1.
struct PixelLayout {
    Graphics graphics = Graphics::none;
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

// A rectangle of the bitmap in bitmap pixels: columns x0 .. x1 - 1, rows y0 .. y1 - 1.
struct BitmapRect {
    int x0 = 0;
    int y0 = 0;
    int x1 = Bitmap::kWidthPx;
    int y1 = Bitmap::kHeightPx;
    bool operator==(const BitmapRect&) const = default;
};

// The image number the program's picture has in a kitty terminal.
inline constexpr int kKittyImageId = 7001;

// Kitty: the whole picture as a new image in place of any earlier one, placed at its position.
std::string kitty_picture(const Bitmap& bitmap, const PixelLayout& layout);
// Kitty: `part` of the bitmap written into the image already shown.
std::string kitty_part(const Bitmap& bitmap, const PixelLayout& layout, const BitmapRect& part);
// Kitty: the image removed and its data freed.
std::string kitty_delete();

// Sixel: `part` of the bitmap drawn where it lies, from the top left of the cell that holds its
// first pixel; pixels of that cell outside the picture are left as they are.
std::string sixel_part(const Bitmap& bitmap, const PixelLayout& layout, const BitmapRect& part,
                       const Bitmap* shown = nullptr);

// The smallest rectangle holding every pixel that differs between the two; nothing when none.
std::optional<BitmapRect> changed_rect(const Bitmap& before, const Bitmap& after);

// Base64 of `bytes`, padded, as the kitty protocol carries its data.
std::string base64(std::string_view bytes);

}  // namespace vortlen
