#include "app/line_text.h"

#include <array>
#include <cstdint>

#include "console/console.h"
#include "console/utf8.h"
#include "host/cells/cells.h"
#include "host/headless/headless_host.h"
#include "reader/glyph_table.h"
#include "reader/line_renderer.h"

namespace vortlen {

namespace {

constexpr std::uint8_t kFirstPrinted = 32;
constexpr std::uint8_t kFirstBlank = 192;

// Each code's characters, found once by drawing the code alone through the line renderer and
// reading its cell back as the text screenshot does.
class CodeTable {
public:
    CodeTable() {
        HeadlessHost host;
        Console console(host);
        GlyphTable glyphs;
        glyphs.build();
        const LineRenderer renderer(console, glyphs);
        for (int code = 0; code < 256; ++code) {
            if (code < kFirstPrinted) continue;
            if (code >= kFirstBlank) {
                utf8_[static_cast<std::size_t>(code)] = " ";
                continue;
            }
            console.clear_screen();
            console.screen().set_cursor(1, 1);
            renderer.show_line(std::string(1, static_cast<char>(code)));
            const CellChar shown = recognise_cell(console.screen().bitmap().cell(1, 1));
            std::string& text = utf8_[static_cast<std::size_t>(code)];
            append_utf8(text, shown.ch);
            as_is_[static_cast<std::size_t>(code)] =
                text == std::string(1, static_cast<char>(code));
        }
    }

    std::string_view of(std::uint8_t code) const { return utf8_[code]; }
    // The code is shown as the very byte it is (the printable ASCII characters).
    bool as_is(std::uint8_t code) const { return as_is_[code]; }

private:
    std::array<std::string, 256> utf8_{};
    std::array<bool, 256> as_is_{};
};

}  // namespace

void append_line_text(std::string_view line, std::string& out) {
    static const CodeTable table;
    std::size_t kept = out.size();  // the end of the text up to its last character that is no blank
    std::size_t at = 0;
    while (at < line.size()) {
        // A run of characters shown as themselves in one piece.
        std::size_t end = at;
        while (end < line.size() && table.as_is(static_cast<std::uint8_t>(line[end]))) ++end;
        if (end > at) {
            out.append(line.substr(at, end - at));
            const std::size_t last = line.find_last_not_of(' ', end - 1);
            if (last != std::string_view::npos && last >= at) kept = out.size() - (end - 1 - last);
            at = end;
            continue;
        }
        const std::string_view text = table.of(static_cast<std::uint8_t>(line[at]));
        out.append(text);
        if (!text.empty() && text != " ") kept = out.size();
        ++at;
    }
    out.resize(kept);
}

}  // namespace vortlen
