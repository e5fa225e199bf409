#include "host/web/web_keys.h"

#include <array>
#include <cstdint>
#include <utility>

#include "console/control_codes.h"
#include "console/cp437.h"
#include "console/scan_codes.h"
#include "console/utf8.h"

namespace vortlen {

namespace {

// Keys the browser names that have a control code, whatever modifiers are held.
std::optional<std::uint8_t> control_code_of(std::string_view key) {
    if (key == "Enter") return control::kCarriageReturn;
    if (key == "Escape") return control::kEscape;
    if (key == "Backspace") return control::kBackspace;
    if (key == "Tab") return control::kTab;
    return std::nullopt;
}

// Keys without a character, by their PC scan codes. The keypad's digits are named as the
// cursor block by the browser while Num Lock is off, and as digits while it is on.
std::optional<std::uint8_t> scan_code_of(std::string_view key) {
    static constexpr std::array<std::pair<std::string_view, std::uint8_t>, 10> kCursorBlock = {{
        {"Home", scan::kHome},
        {"ArrowUp", scan::kUp},
        {"PageUp", scan::kPageUp},
        {"ArrowLeft", scan::kLeft},
        {"ArrowRight", scan::kRight},
        {"End", scan::kEnd},
        {"ArrowDown", scan::kDown},
        {"PageDown", scan::kPageDown},
        {"Insert", scan::kInsert},
        {"Delete", scan::kDelete},
    }};
    for (const auto& [name, scan_code] : kCursorBlock) {
        if (key == name) return scan_code;
    }
    if (key.size() >= 2 && key.size() <= 3 && key[0] == 'F') {
        int number = 0;
        for (const char digit : key.substr(1)) {
            if (digit < '0' || digit > '9') return std::nullopt;
            number = number * 10 + (digit - '0');
        }
        if (number >= 1 && number <= 12 && key[1] != '0') return scan::function_key(number);
    }
    return std::nullopt;
}

// One code point when `key` is exactly one, well formed (a character key), else none (a named
// key).
std::optional<char32_t> single_code_point(std::string_view key) {
    if (key.empty()) return std::nullopt;
    const Utf8Character first = first_utf8_character(key);
    if (first.length != key.size()) return std::nullopt;
    return first.character;
}

// The letter a..z as 0..25 of the key pressed with Ctrl or Alt.
std::optional<int> letter_of(std::optional<char32_t> ch, std::string_view code) {
    if (ch && *ch >= U'a' && *ch <= U'z') return static_cast<int>(*ch - U'a');
    if (ch && *ch >= U'A' && *ch <= U'Z') return static_cast<int>(*ch - U'A');
    if (code.size() == 4 && code.substr(0, 3) == "Key" && code[3] >= 'A' && code[3] <= 'Z') {
        return code[3] - 'A';
    }
    return std::nullopt;
}

bool is_browser_shortcut(std::string_view key, std::optional<int> letter, int modifiers) {
    const bool ctrl = (modifiers & web_modifier::kCtrl) != 0;
    const bool alt = (modifiers & web_modifier::kAlt) != 0;
    const bool shift = (modifiers & web_modifier::kShift) != 0;
    if ((modifiers & web_modifier::kMeta) != 0) return true;
    if (key == "F5" || key == "F11" || key == "F12") return true;
    if (ctrl && !alt && shift) return true;
    if (key == "Tab" && (ctrl || shift)) return true;
    if (ctrl && !alt && letter) {
        constexpr std::string_view kBrowserLetters = "clnqrtw";
        return kBrowserLetters.find(static_cast<char>('a' + *letter)) != std::string_view::npos;
    }
    return alt && !ctrl && (key == "ArrowLeft" || key == "ArrowRight" || key == "Home");
}

}  // namespace

std::optional<Key> key_from_keydown(std::string_view key, std::string_view code, int modifiers) {
    const bool ctrl = (modifiers & web_modifier::kCtrl) != 0;
    const bool alt = (modifiers & web_modifier::kAlt) != 0;
    const std::optional<char32_t> ch = single_code_point(key);
    const std::optional<int> letter = ch ? letter_of(ch, code) : std::nullopt;
    if (is_browser_shortcut(key, letter, modifiers)) return std::nullopt;
    if (const auto control = control_code_of(key)) return Key::character(*control);
    if (const auto scan_code = scan_code_of(key)) return Key::extended(*scan_code);
    if (!ch) return std::nullopt;
    // Ctrl and Alt together are AltGr on some systems: that is text, not a key of its own.
    if (ctrl && !alt) {
        // Ctrl with anything but a letter is the browser's (zoom, switching tabs).
        if (!letter) return std::nullopt;
        return Key::character(static_cast<std::uint8_t>(1 + *letter));
    }
    if (alt && !ctrl && letter) {
        return Key::extended(scan::kAltLetter[static_cast<std::size_t>(*letter)]);
    }
    const std::optional<std::uint8_t> cp437 = unicode_to_cp437(*ch);
    // Codes below 32 and 127 are control codes as keys, never typed as characters.
    if (!cp437 || *cp437 < 32 || *cp437 == control::kDel) return std::nullopt;
    return Key::character(*cp437);
}

}  // namespace vortlen
