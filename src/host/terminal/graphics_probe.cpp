#include "host/terminal/graphics_probe.h"

#include <algorithm>
#include <charconv>
#include <vector>

#include "console/bitmap.h"

namespace vortlen {

namespace {

constexpr char kEsc = '\x1b';
// The graphics query's own image number: a reply that names another is no answer to it.
constexpr std::string_view kKittyQueryId = "i=31";

// The numbers of a parameter list such as "4;396;639"; an empty one counts as 0.
std::vector<int> numbers_of(std::string_view parameters) {
    std::vector<int> numbers;
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = std::min(parameters.find(';', start), parameters.size());
        int value = 0;
        std::from_chars(parameters.data() + start, parameters.data() + end, value);
        numbers.push_back(value);
        if (end == parameters.size()) return numbers;
        start = end + 1;
    }
}

// An Esc _ ... Esc \ string starting at `at`: its length, or 0 while it is not complete.
std::size_t apc_length(std::string_view bytes, std::size_t at) {
    const std::size_t end = bytes.find("\x1b\\", at + 2);
    return end == std::string_view::npos ? 0 : end + 2 - at;
}

void take_apc(std::string_view body, TerminalReplies& replies) {
    // "Gi=31;OK": the query's image number, then the answer.
    if (body.empty() || body[0] != 'G') return;
    const std::size_t semicolon = body.find(';');
    if (semicolon == std::string_view::npos) return;
    const std::string_view keys = body.substr(1, semicolon - 1);
    if (keys.find(kKittyQueryId) != std::string_view::npos && body.substr(semicolon + 1) == "OK") {
        replies.kitty_graphics = true;
    }
}

struct Csi {
    std::size_t length = 0;  // 0: not a complete sequence
    char prefix = 0;         // '?' or 0
    std::string_view parameters;
    char final_byte = 0;
};

Csi csi_at(std::string_view bytes, std::size_t at) {
    Csi csi;
    std::size_t i = at + 2;
    if (i < bytes.size() && bytes[i] == '?') csi.prefix = bytes[i++];
    const std::size_t first = i;
    while (i < bytes.size() && ((bytes[i] >= '0' && bytes[i] <= '9') || bytes[i] == ';')) ++i;
    if (i >= bytes.size()) return csi;
    csi.parameters = bytes.substr(first, i - first);
    csi.final_byte = bytes[i];
    csi.length = i + 1 - at;
    return csi;
}

// Takes the CSI reply; false when it is none (a key such as an arrow).
bool take_csi(const Csi& csi, TerminalReplies& replies) {
    const std::vector<int> numbers = numbers_of(csi.parameters);
    if (csi.prefix == '?' && csi.final_byte == 'c') {
        if (replies.attributes++ == 0) {
            replies.sixel = std::find(numbers.begin() + 1, numbers.end(), 4) != numbers.end();
        }
        return true;
    }
    if (csi.prefix == '?' && csi.final_byte == 'S') {
        // Item 2 (sixel geometry), status 0 (success), width, height.
        if (numbers.size() == 4 && numbers[0] == 2 && numbers[1] == 0 && numbers[2] > 0 &&
            numbers[3] > 0) {
            replies.sixel_limit = PixelSize{numbers[2], numbers[3]};
        }
        return true;
    }
    if (csi.prefix == 0 && csi.final_byte == 't' && numbers.size() == 3 &&
        (numbers[0] == 4 || numbers[0] == 6)) {
        if (numbers[1] > 0 && numbers[2] > 0) {
            const PixelSize size{numbers[2], numbers[1]};  // the reply gives height first
            (numbers[0] == 4 ? replies.text_area : replies.cell) = size;
        }
        return true;
    }
    return false;
}

std::optional<PixelSize> cell_size(const TerminalReplies& replies, const TerminalFacts& facts) {
    if (facts.columns <= 0 || facts.rows <= 0) return std::nullopt;
    // The window's size may hold a border: whole cells are what the division leaves.
    const auto per_cell = [&](PixelSize area) -> std::optional<PixelSize> {
        const PixelSize cell{area.width_px / facts.columns, area.height_px / facts.rows};
        if (cell.width_px <= 0 || cell.height_px <= 0) return std::nullopt;
        return cell;
    };
    if (auto cell = per_cell(facts.window_px)) return cell;
    if (replies.cell && replies.cell->width_px > 0 && replies.cell->height_px > 0) {
        return replies.cell;
    }
    if (replies.text_area) return per_cell(*replies.text_area);
    return std::nullopt;
}

}  // namespace

std::string graphics_queries(bool in_tmux) {
    if (in_tmux) return "\x1b[c" + tmux_outer_queries();
    std::string queries;
    queries += "\x1b_Gi=31,s=1,v=1,a=q,t=d,f=24;AAAA\x1b\\";  // kitty graphics: a 1 x 1 query
    queries += "\x1b[?2;4;0S";                                // the largest sixel image
    queries += "\x1b[14t";                                    // the text area in pixels
    queries += "\x1b[16t";                                    // a cell in pixels
    queries += "\x1b[c";  // the device attributes, answered last
    return queries;
}

TerminalReplies parse_replies(std::string_view bytes) {
    TerminalReplies replies;
    std::size_t i = 0;
    while (i < bytes.size()) {
        if (bytes[i] == kEsc && i + 1 < bytes.size()) {
            if (bytes[i + 1] == '_') {
                if (const std::size_t length = apc_length(bytes, i); length != 0) {
                    take_apc(bytes.substr(i + 2, length - 4), replies);
                    i += length;
                    continue;
                }
            } else if (bytes[i + 1] == '[') {
                const Csi csi = csi_at(bytes, i);
                if (csi.length != 0 && take_csi(csi, replies)) {
                    i += csi.length;
                    continue;
                }
            }
        }
        replies.keys.push_back(bytes[i++]);
    }
    return replies;
}

GraphicsChoice choose_graphics(const TerminalReplies& replies, const TerminalFacts& facts) {
    GraphicsChoice choice;
    if (!replies.kitty_graphics && !replies.sixel) {
        choice.why_not = replies.attributes == 0 ? "the terminal did not answer its questions"
                         : facts.in_tmux
                             ? "tmux passes no graphics through here (set allow-passthrough on)"
                             : "the terminal offers neither kitty graphics nor sixel";
        return choice;
    }
    const std::optional<PixelSize> cell = cell_size(replies, facts);
    if (!cell) {
        choice.why_not = "the terminal does not tell the size of its cells in pixels";
        return choice;
    }
    choice.cell = *cell;
    if (replies.kitty_graphics) {
        choice.graphics = Graphics::kitty;
        choice.passthrough = facts.in_tmux;
    } else {
        choice.graphics = Graphics::sixel;
        choice.sixel_limit = replies.sixel_limit;
    }
    return choice;
}

int picture_rows(const GraphicsChoice& choice, int rows) {
    return choice.graphics == Graphics::sixel ? std::max(0, rows - 1) : rows;
}

std::string tmux_outer_queries() {
    return tmux_passthrough("\x1b_Gi=31,s=1,v=1,a=q,t=d,f=24;AAAA\x1b\\") +
           tmux_passthrough("\x1b[16t") + tmux_passthrough("\x1b[c");
}

bool replies_complete(const TerminalReplies& replies, bool in_tmux) {
    return replies.attributes >= (in_tmux ? 2 : 1);
}

std::string tmux_passthrough(std::string_view bytes) {
    std::string wrapped = "\x1bPtmux;";
    for (const char c : bytes) {
        if (c == kEsc) wrapped += kEsc;  // every Esc doubled
        wrapped += c;
    }
    wrapped += "\x1b\\";
    return wrapped;
}

PixelSize pixel_area(const GraphicsChoice& choice, int columns, int rows) {
    PixelSize area{choice.cell.width_px * columns,
                   choice.cell.height_px * picture_rows(choice, rows)};
    if (choice.sixel_limit) {
        area.width_px = std::min(area.width_px, choice.sixel_limit->width_px);
        area.height_px = std::min(area.height_px, choice.sixel_limit->height_px);
    }
    return area;
}

bool automatic_shows_pixels(const GraphicsChoice& choice, int columns, int rows) {
    if (choice.graphics == Graphics::none) return false;
    const PixelSize area = pixel_area(choice, columns, rows);
    return area.width_px >= Bitmap::kWidthPx && area.height_px >= 2 * Bitmap::kHeightPx;
}

}  // namespace vortlen
