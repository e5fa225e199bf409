#include "reader/title_banner.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

#include "console/cp437.h"
#include "console/utf8.h"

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

}  // namespace

std::string title_banner_row(int row) {
    std::string_view utf8 = kBannerUtf8[static_cast<std::size_t>(row)];
    std::string bytes;
    while (!utf8.empty()) {
        // The rows are well formed (the title screen's tests compare them with the screen); a
        // character that were not, or one the code page lacks, would show as a blank.
        const Utf8Character next = first_utf8_character(utf8);
        const std::optional<std::uint8_t> code =
            unicode_to_cp437(next.character.value_or(kReplacementCharacter));
        bytes += static_cast<char>(code.value_or(' '));
        utf8.remove_prefix(next.length);
    }
    return bytes;
}

}  // namespace vortlen
