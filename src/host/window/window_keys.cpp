#include "host/window/window_keys.h"

#include "console/control_codes.h"
#include "console/cp437.h"
#include "console/scan_codes.h"
#include "console/utf8.h"

namespace vortlen {

namespace {

// Keys without a character, by their PC scan codes.
std::optional<std::uint8_t> scan_code_of(SDL_Keycode keycode) {
    if (keycode >= SDLK_F1 && keycode <= SDLK_F10) {
        return scan::function_key(1 + static_cast<int>(keycode - SDLK_F1));
    }
    switch (keycode) {
        case SDLK_F11:
            return scan::kF11;
        case SDLK_F12:
            return scan::kF12;
        case SDLK_HOME:
            return scan::kHome;
        case SDLK_UP:
            return scan::kUp;
        case SDLK_PAGEUP:
            return scan::kPageUp;
        case SDLK_LEFT:
            return scan::kLeft;
        case SDLK_RIGHT:
            return scan::kRight;
        case SDLK_END:
            return scan::kEnd;
        case SDLK_DOWN:
            return scan::kDown;
        case SDLK_PAGEDOWN:
            return scan::kPageDown;
        case SDLK_INSERT:
            return scan::kInsert;
        case SDLK_DELETE:
            return scan::kDelete;
        default:
            return std::nullopt;
    }
}

// The keypad's digits are the cursor block while Num Lock is off; with it on they are text.
std::optional<SDL_Keycode> keypad_as_cursor_block(SDL_Keycode keycode) {
    switch (keycode) {
        case SDLK_KP_7:
            return SDLK_HOME;
        case SDLK_KP_8:
            return SDLK_UP;
        case SDLK_KP_9:
            return SDLK_PAGEUP;
        case SDLK_KP_4:
            return SDLK_LEFT;
        case SDLK_KP_6:
            return SDLK_RIGHT;
        case SDLK_KP_1:
            return SDLK_END;
        case SDLK_KP_2:
            return SDLK_DOWN;
        case SDLK_KP_3:
            return SDLK_PAGEDOWN;
        case SDLK_KP_0:
            return SDLK_INSERT;
        case SDLK_KP_PERIOD:
            return SDLK_DELETE;
        default:
            return std::nullopt;
    }
}

std::optional<std::uint8_t> control_code_of(SDL_Keycode keycode) {
    switch (keycode) {
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
            return control::kCarriageReturn;
        case SDLK_ESCAPE:
            return control::kEscape;
        case SDLK_BACKSPACE:
            return control::kBackspace;
        case SDLK_TAB:
            return control::kTab;
        default:
            return std::nullopt;
    }
}

bool is_letter(SDL_Keycode keycode) { return keycode >= SDLK_a && keycode <= SDLK_z; }

std::uint8_t letter_index(SDL_Keycode keycode) {
    return static_cast<std::uint8_t>(keycode - SDLK_a);
}

// One code point from the front of `text`, which it consumes; U+FFFD for a malformed sequence.
char32_t next_code_point(std::string_view& text) {
    const Utf8Character first = first_utf8_character(text);
    text.remove_prefix(first.length);
    return first.character.value_or(kReplacementCharacter);
}

}  // namespace

std::optional<Key> key_from_press(SDL_Keycode keycode, Uint16 modifiers) {
    const bool ctrl = (modifiers & KMOD_CTRL) != 0;
    const bool alt = (modifiers & KMOD_ALT) != 0;
    if (const auto code = control_code_of(keycode)) return Key::character(*code);
    if ((modifiers & KMOD_NUM) == 0) {
        if (const auto cursor_key = keypad_as_cursor_block(keycode)) keycode = *cursor_key;
    }
    if (const auto scan_code = scan_code_of(keycode)) return Key::extended(*scan_code);
    // Ctrl and Alt together are AltGr on some desktops: that is text, not a key of its own.
    if (is_letter(keycode) && ctrl && !alt) {
        return Key::character(static_cast<std::uint8_t>(1 + letter_index(keycode)));
    }
    if (is_letter(keycode) && alt && !ctrl) {
        return Key::extended(scan::kAltLetter[letter_index(keycode)]);
    }
    return std::nullopt;
}

bool is_break_key(SDL_Keycode keycode, Uint16 modifiers) {
    const bool ctrl_alone = (modifiers & KMOD_CTRL) != 0 && (modifiers & KMOD_ALT) == 0;
    return ctrl_alone && (keycode == SDLK_c || keycode == SDLK_PAUSE);
}

std::vector<Key> keys_from_text(std::string_view utf8) {
    std::vector<Key> keys;
    while (!utf8.empty()) {
        const std::optional<std::uint8_t> code = unicode_to_cp437(next_code_point(utf8));
        // Codes below 32 and 127 are control codes as keys, never typed as characters.
        if (code && *code >= 32 && *code != control::kDel) keys.push_back(Key::character(*code));
    }
    return keys;
}

std::vector<Key> KeyTranslator::on_press(SDL_Keycode keycode, Uint16 modifiers) {
    const std::optional<Key> key = key_from_press(keycode, modifiers);
    drop_next_text_ = key.has_value();
    if (!key) return {};
    return {*key};
}

std::vector<Key> KeyTranslator::on_text(std::string_view utf8) {
    if (drop_next_text_) {
        drop_next_text_ = false;
        return {};
    }
    return keys_from_text(utf8);
}

}  // namespace vortlen
