#include "reader/title_banner.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

#include "console/cp437.h"

namespace vortlen {

namespace {

// The title screen prints rows 1 and 2 from column 10 but rows 3 to 6 from column 13, so the
// first two rows carry three leading blanks to keep the letters standing straight, and the other
// four one trailing blank to bring every row to 58 to 60 characters. The letters themselves run
// from screen column 13 to 69.
constexpr std::array<std::string_view, kBannerRows> kBannerUtf8 = {
    "   ┌─┐  ┌─┐ ┌─────┐ ┌─────┐ ┌─────┐ ┌─┐     ┌─────┐ ┌──┐ ┌─┐",
    "   │ │  │ │ │ ┌─┐ │ │ ┌─┐ │ └─┐ ┌─┘ │ │     │ ┌───┘ │  └┐│ │",
    "│ └┐┌┘ │ │ │ │ │ │ └─┘ │   │ │   │ │     │ └──┐  │ ┌┐└┘ │ ",
    "└┐ └┘ ┌┘ │ │ │ │ │ ┌┐ ┌┘   │ │   │ │     │ ┌──┘  │ │└┐  │ ",
    " └┐  ┌┘  │ └─┘ │ │ │└┐└┐   │ │   │ └───┐ │ └───┐ │ │ └┐ │ ",
    "  └──┘   └─────┘ └─┘ └─┘   └─┘   └─────┘ └─────┘ └─┘  └─┘ ",
};

// Reads one UTF-8 character at `pos` and moves past it. The banner holds only blanks and
// three-byte box-drawing characters, but any well-formed character is read.
char32_t next_character(std::string_view text, std::size_t& pos) {
    const auto lead = static_cast<std::uint8_t>(text[pos++]);
    int continuation = lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC0 ? 1 : 0;
    char32_t ch = continuation == 0 ? lead : lead & (0x3Fu >> continuation);
    for (; continuation > 0 && pos < text.size(); --continuation) {
        ch = (ch << 6) | (static_cast<std::uint8_t>(text[pos++]) & 0x3Fu);
    }
    return ch;
}

}  // namespace

std::string title_banner_row(int row) {
    const std::string_view utf8 = kBannerUtf8[static_cast<std::size_t>(row)];
    std::string bytes;
    for (std::size_t pos = 0; pos < utf8.size();) {
        const std::optional<std::uint8_t> code = unicode_to_cp437(next_character(utf8, pos));
        bytes += static_cast<char>(code.value_or(' '));
    }
    return bytes;
}

}  // namespace vortlen
