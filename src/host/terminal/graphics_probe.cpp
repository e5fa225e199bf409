#include "host/terminal/graphics_probe.h"

#include <algorithm>
#include <charconv>
#include <vector>

#include "console/bitmap.h"
#include "console/control_codes.h"
#include "host/terminal/terminal_tokenizer.h"

namespace vortlen {

namespace {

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

bool is_number_list(std::string_view parameters) {
    return std::all_of(parameters.begin(), parameters.end(),
                       [](char c) { return (c >= '0' && c <= '9') || c == ';'; });
}

// Takes an APC string: "Gi=31;OK" is the graphics query's image number, then the answer.
void take_apc(std::string_view body, TerminalReplies& replies) {
    if (body.empty() || body[0] != 'G') return;
    const std::size_t semicolon = body.find(';');
    if (semicolon == std::string_view::npos) return;
    const std::string_view keys = body.substr(1, semicolon - 1);
    if (keys.find(kKittyQueryId) != std::string_view::npos && body.substr(semicolon + 1) == "OK") {
        replies.kitty_graphics = true;
    }
}

// Takes a CSI reply; false when it is none (a key such as an arrow).
bool take_csi(const TerminalToken& csi, TerminalReplies& replies) {
    if (csi.overlong || !is_number_list(csi.parameters)) return false;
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

// Takes the token if it is a reply; false when it is none (a key, or a reply cut off).
bool take_reply(const TerminalToken& token, TerminalReplies& replies) {
    if (token.cut_off) return false;
    if (token.kind == TokenKind::kString) {
        // Strings are only ever replies; of those, the graphics query's answer is an APC.
        if (token.introducer == '_') take_apc(token.parameters, replies);
        return true;
    }
    return token.kind == TokenKind::kCsi && take_csi(token, replies);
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
    std::vector<TerminalToken> tokens;
    TerminalTokenizer tokenizer;
    tokenizer.feed(bytes, 0, tokens);
    // The bytes are all there is: what is still open is settled as it stands.
    tokenizer.expire(TerminalTokenizer::kEscapeWaitMs, tokens);
    TerminalReplies replies;
    for (const TerminalToken& token : tokens) {
        if (!take_reply(token, replies)) replies.keys += token.bytes;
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
        choice.graphics = Graphics::kKitty;
        choice.passthrough = facts.in_tmux;
    } else {
        choice.graphics = Graphics::kSixel;
        choice.sixel_limit = replies.sixel_limit;
    }
    return choice;
}

int picture_rows(const GraphicsChoice& choice, int rows) {
    return choice.graphics == Graphics::kSixel ? std::max(0, rows - 1) : rows;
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
        if (c == static_cast<char>(control::kEscape)) wrapped += c;  // every Esc doubled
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
    if (choice.graphics == Graphics::kNone) return false;
    const PixelSize area = pixel_area(choice, columns, rows);
    return area.width_px >= Bitmap::kWidthPx && area.height_px >= 2 * Bitmap::kHeightPx;
}

}  // namespace vortlen
