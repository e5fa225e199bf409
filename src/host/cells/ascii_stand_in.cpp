#include "host/cells/ascii_stand_in.h"

#include <string_view>

namespace vortlen {

namespace {

bool in_range(char32_t ch, char32_t first, char32_t last) { return ch >= first && ch <= last; }

// The lines of the box-drawing block that run only across or only down; everything else in it
// (corners, tees, crossings) meets in a '+'.
char box_stand_in(char32_t ch) {
    constexpr std::u32string_view kAcross = U"─━┄┅┈┉╌╍═╴╶╸╺╼╾";
    constexpr std::u32string_view kDown = U"│┃┆┇┊┋╎╏║╵╷╹╻╽╿";
    if (kAcross.find(ch) != std::u32string_view::npos) return '-';
    if (kDown.find(ch) != std::u32string_view::npos) return '|';
    return '+';
}

}  // namespace

char ascii_stand_in(char32_t ch) {
    if (in_range(ch, 0x20, 0x7E)) return static_cast<char>(ch);
    if (ch == U'\u00A0' || ch == U'\u2800') return ' ';
    if (in_range(ch, 0x2500, 0x257F)) return box_stand_in(ch);
    const bool block = in_range(ch, 0x2580, 0x259F) || ch == U'■' ||
                       in_range(ch, 0x1FB00, 0x1FB3B) || in_range(ch, 0x2801, 0x28FF);
    return block ? '#' : '?';
}

}  // namespace vortlen
