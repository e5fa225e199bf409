// A browser's keydown event turned into the key of the type-ahead queue, by the same table as
// the window: printable characters as their code page 437 code; Enter, Esc, Backspace, Tab and
// Ctrl with a letter as their control codes; F1-F12, the cursor block and Alt with a letter as 0
// and the PC scan code. The character comes from the event's `key` (so the user's layout
// applies), the letter of Ctrl and Alt from `key` or, on a layout without Latin letters, from
// `code` ("KeyA").
//
// The browser keeps the keys it needs for itself and the reader has no use for: anything with
// the Meta (Command, Windows) key, Ctrl+Shift with any key, Ctrl with C, L, N, Q, R, T or W,
// Ctrl with anything but a letter (zoom, tabs), Ctrl+Tab, F5, F11, F12, and Alt with Left,
// Right or Home (back, forward, home page). Shift+Tab too: it moves the focus out of the
// screen to the page's controls, so the keyboard is never trapped in the reader.
#pragma once

#include <optional>
#include <string_view>

#include "console/key.h"

namespace vortlen {

// The modifier keys held, as the event's ctrlKey, altKey, shiftKey and metaKey say.
namespace web_modifier {
inline constexpr int kCtrl = 1;
inline constexpr int kAlt = 2;
inline constexpr int kShift = 4;
inline constexpr int kMeta = 8;
}  // namespace web_modifier

// The key for the event, or none: the event is then left to the browser.
std::optional<Key> key_from_keydown(std::string_view key, std::string_view code, int modifiers);

// A key as one number for the page: its character code 1..255, or 256 + the scan code.
inline int encode_key(Key key) { return key.code != 0 ? key.code : 256 + key.scan; }
inline Key decode_key(int value) {
    return value < 256 ? Key::character(static_cast<std::uint8_t>(value))
                       : Key::extended(static_cast<std::uint8_t>(value - 256));
}

}  // namespace vortlen
