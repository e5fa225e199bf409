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
            append_utf8(utf8_[static_cast<std::size_t>(code)], shown.ch);
        }
    }

    const std::string& of(std::uint8_t code) const { return utf8_[code]; }

private:
    std::array<std::string, 256> utf8_{};
};

}  // namespace

void append_line_text(std::string_view line, std::string& out) {
    static const CodeTable table;
    const std::size_t start = out.size();
    std::size_t kept = start;  // the end of the text up to its last character that is no blank
    for (const char c : line) {
        const std::string& text = table.of(static_cast<std::uint8_t>(c));
        out += text;
        if (!text.empty() && text != " ") kept = out.size();
    }
    out.resize(kept);
}

}  // namespace vortlen
