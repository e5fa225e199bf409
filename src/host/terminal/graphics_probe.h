// Whether a terminal can show pixels, decided from its answers to a few questions asked at
// start: the kitty graphics protocol's query, the sixel geometry (XTSMGRAPHICS), the text area
// and cell size in pixels, and last the primary device attributes, which every terminal answers
// and whose "4" offers sixel. A pure function of the replies, so real terminals' replies can be
// tested without them.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "host/scale/crisp_scale.h"

namespace vortlen {

enum class DisplayMode { kText, kPixels, kAutomatic };  // --display text|pixels|auto
enum class Graphics { kNone, kKitty, kSixel };

struct TerminalReplies {
    bool kitty_graphics = false;  // the graphics query was answered OK
    bool sixel = false;           // the first device attributes offer sixel graphics
    int attributes = 0;           // device attributes replies: after the last, nothing comes
    std::optional<PixelSize> sixel_limit;  // the largest sixel image the terminal shows
    std::optional<PixelSize> text_area;    // CSI 14 t: the text area in pixels
    std::optional<PixelSize> cell;         // CSI 16 t: one cell in pixels
    std::string keys;                      // bytes that belong to no reply: keys typed meanwhile
};

// What is known of the terminal without asking it.
struct TerminalFacts {
    int columns = 0;
    int rows = 0;
    PixelSize window_px;   // TIOCGWINSZ's pixel size; 0 x 0 where the terminal gives none
    bool in_tmux = false;  // tmux answers itself; it may pass questions on to the terminal
};

struct GraphicsChoice {
    Graphics graphics = Graphics::kNone;
    PixelSize cell;                        // one cell in pixels
    std::optional<PixelSize> sixel_limit;  // for sixel: the largest image shown
    std::string why_not;                   // for none: the reason, for the user
    bool passthrough = false;              // kitty's graphics wrapped for tmux to pass on
};

// The questions, in the order their answers are awaited: the device attributes last. Inside
// tmux they go to the terminal outside it, wrapped for tmux to pass through (which it does with
// allow-passthrough on), and tmux is asked for its own device attributes first.
std::string graphics_queries(bool in_tmux);

// The questions for the terminal outside tmux, wrapped. tmux drops what it is to pass on while
// its client is not ready (just after it starts), so they may need asking again.
std::string tmux_outer_queries();

// Whether every awaited answer has come: one device attributes reply, two inside tmux (its own,
// then the outer terminal's, which comes only when tmux passes the question through).
bool replies_complete(const TerminalReplies& replies, bool in_tmux);

// `bytes` (escape sequences for the terminal) wrapped for tmux to pass through as they are.
std::string tmux_passthrough(std::string_view bytes);

// The replies found in `bytes`; everything else is kept, in order, as keys.
TerminalReplies parse_replies(std::string_view bytes);

// How the terminal can show pixels, if at all. Kitty's protocol is preferred where both are
// offered; the cell size comes from the window's pixel size where the terminal gives it, else
// from its replies. Inside tmux: kitty's graphics through tmux's pass-through where its answer
// came through, else sixel where tmux itself offers it.
GraphicsChoice choose_graphics(const TerminalReplies& replies, const TerminalFacts& facts);

// The rows of cells the picture may use. A sixel image is never drawn into the last row: after
// an image the cursor goes below it, and an image on the last row would scroll the screen.
int picture_rows(const GraphicsChoice& choice, int rows);

// The pixel area the picture may use: whole cells of those rows, within a sixel limit.
PixelSize pixel_area(const GraphicsChoice& choice, int columns, int rows);

// Whether `automatic` shows pixels: the terminal has them, and room for the picture at least
// 1 x 2 (at 1 x 1 the text would be squashed; cells read better then).
bool automatic_shows_pixels(const GraphicsChoice& choice, int columns, int rows);

}  // namespace vortlen
