#include "host/web/web_keys.h"

#include <gtest/gtest.h>

#include <cctype>
#include <string>

namespace vortlen {
namespace {

constexpr int kNone = 0;
constexpr int kCtrl = web_modifier::kCtrl;
constexpr int kAlt = web_modifier::kAlt;
constexpr int kShift = web_modifier::kShift;
constexpr int kMeta = web_modifier::kMeta;

struct KeydownCase {
    const char* what;
    const char* key;   // KeyboardEvent.key
    const char* code;  // KeyboardEvent.code
    int modifiers;
    std::optional<Key> expected;
};

Key ch(std::uint8_t code) { return Key::character(code); }
Key ext(std::uint8_t scan_code) { return Key::extended(scan_code); }

// The case's description as a test name: letters and digits kept, anything else "_".
std::string case_name(const ::testing::TestParamInfo<KeydownCase>& param_info) {
    std::string name;
    for (const char c : std::string(param_info.param.what)) {
        name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    }
    return name;
}

class KeyFromKeydown : public ::testing::TestWithParam<KeydownCase> {};

TEST_P(KeyFromKeydown, GivesTheKeyOfTheWindowsTable) {
    const KeydownCase& c = GetParam();
    EXPECT_EQ(key_from_keydown(c.key, c.code, c.modifiers), c.expected) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Keydowns, KeyFromKeydown,
    ::testing::Values(
        KeydownCase{"a", "a", "KeyA", kNone, ch('a')},
        KeydownCase{"Shift+a", "A", "KeyA", kShift, ch('A')},
        KeydownCase{"N without shiftKey", "N", "KeyN", kNone, ch('N')},
        KeydownCase{"blank", " ", "Space", kNone, ch(' ')},
        KeydownCase{"digit", "7", "Digit7", kNone, ch('7')},
        KeydownCase{"keypad 8, Num Lock on", "8", "Numpad8", kNone, ch('8')},
        KeydownCase{"e acute: code page 437", "\xC3\xA9", "Digit2", kNone, ch(0x82)},
        KeydownCase{"pound sign", "\xC2\xA3", "Digit3", kShift, ch(0x9C)},
        KeydownCase{"no code page 437 character", "\xE2\x82\xAC", "KeyE", kNone, std::nullopt},
        KeydownCase{"AltGr: Ctrl+Alt is text", "@", "KeyQ", kCtrl | kAlt, ch('@')},
        KeydownCase{"Alt with a digit is text", "1", "Digit1", kAlt, ch('1')},
        KeydownCase{"Enter", "Enter", "Enter", kNone, ch(13)},
        KeydownCase{"keypad Enter", "Enter", "NumpadEnter", kNone, ch(13)},
        KeydownCase{"Shift+Enter", "Enter", "Enter", kShift, ch(13)},
        KeydownCase{"Esc", "Escape", "Escape", kNone, ch(27)},
        KeydownCase{"Backspace", "Backspace", "Backspace", kNone, ch(8)},
        KeydownCase{"Tab", "Tab", "Tab", kNone, ch(9)},
        KeydownCase{"Ctrl+A", "a", "KeyA", kCtrl, ch(1)},
        KeydownCase{"Ctrl+M", "m", "KeyM", kCtrl, ch(13)},
        KeydownCase{"Ctrl+Z", "z", "KeyZ", kCtrl, ch(26)},
        KeydownCase{"Ctrl with a Cyrillic layout", "\xD1\x84", "KeyA", kCtrl, ch(1)},
        KeydownCase{"F1", "F1", "F1", kNone, ext(59)},
        KeydownCase{"F10", "F10", "F10", kNone, ext(68)},
        KeydownCase{"Home", "Home", "Home", kNone, ext(71)},
        KeydownCase{"Up", "ArrowUp", "ArrowUp", kNone, ext(72)},
        KeydownCase{"PgUp", "PageUp", "PageUp", kNone, ext(73)},
        KeydownCase{"Left", "ArrowLeft", "ArrowLeft", kNone, ext(75)},
        KeydownCase{"Right", "ArrowRight", "ArrowRight", kNone, ext(77)},
        KeydownCase{"End", "End", "End", kNone, ext(79)},
        KeydownCase{"Down", "ArrowDown", "ArrowDown", kNone, ext(80)},
        KeydownCase{"PgDn", "PageDown", "PageDown", kNone, ext(81)},
        KeydownCase{"Insert", "Insert", "Insert", kNone, ext(82)},
        KeydownCase{"Delete", "Delete", "Delete", kNone, ext(83)},
        KeydownCase{"keypad 8, Num Lock off", "ArrowUp", "Numpad8", kNone, ext(72)},
        KeydownCase{"keypad point, Num Lock off", "Delete", "NumpadDecimal", kNone, ext(83)},
        KeydownCase{"Alt+A", "a", "KeyA", kAlt, ext(30)},
        KeydownCase{"Alt+Shift+Q", "Q", "KeyQ", kAlt | kShift, ext(16)},
        KeydownCase{"Alt+S", "s", "KeyS", kAlt, ext(31)},
        KeydownCase{"Shift alone", "Shift", "ShiftLeft", kShift, std::nullopt},
        KeydownCase{"Ctrl alone", "Control", "ControlLeft", kCtrl, std::nullopt},
        KeydownCase{"a dead key", "Dead", "BracketLeft", kNone, std::nullopt},
        KeydownCase{"keypad 5, Num Lock off", "Clear", "Numpad5", kNone, std::nullopt},
        KeydownCase{"F13", "F13", "F13", kNone, std::nullopt},
        KeydownCase{"F0 is no key", "F0", "", kNone, std::nullopt},
        KeydownCase{"Ctrl+1 switches tabs", "1", "Digit1", kCtrl, std::nullopt},
        KeydownCase{"Ctrl+plus zooms", "+", "Equal", kCtrl, std::nullopt}),
    case_name);

class BrowserShortcut : public ::testing::TestWithParam<KeydownCase> {};

TEST_P(BrowserShortcut, IsLeftToTheBrowser) {
    const KeydownCase& c = GetParam();
    EXPECT_EQ(key_from_keydown(c.key, c.code, c.modifiers), std::nullopt) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Shortcuts, BrowserShortcut,
    ::testing::Values(KeydownCase{"copy", "c", "KeyC", kCtrl, {}},
                      KeydownCase{"address bar", "l", "KeyL", kCtrl, {}},
                      KeydownCase{"new window", "n", "KeyN", kCtrl, {}},
                      KeydownCase{"reload", "r", "KeyR", kCtrl, {}},
                      KeydownCase{"new tab", "t", "KeyT", kCtrl, {}},
                      KeydownCase{"close tab", "w", "KeyW", kCtrl, {}},
                      KeydownCase{"quit", "q", "KeyQ", kCtrl, {}},
                      KeydownCase{"developer tools", "I", "KeyI", kCtrl | kShift, {}},
                      KeydownCase{"next tab", "Tab", "Tab", kCtrl, {}},
                      KeydownCase{"focus to the controls", "Tab", "Tab", kShift, {}},
                      KeydownCase{"reload key", "F5", "F5", kNone, {}},
                      KeydownCase{"full screen", "F11", "F11", kNone, {}},
                      KeydownCase{"developer tools key", "F12", "F12", kNone, {}},
                      KeydownCase{"back", "ArrowLeft", "ArrowLeft", kAlt, {}},
                      KeydownCase{"forward", "ArrowRight", "ArrowRight", kAlt, {}},
                      KeydownCase{"home page", "Home", "Home", kAlt, {}},
                      KeydownCase{"Command+A", "a", "KeyA", kMeta, {}},
                      KeydownCase{"Meta+Enter", "Enter", "Enter", kMeta, {}}),
    case_name);

TEST(KeyEncoding, EveryKeyGoesToThePageAndBackUnchanged) {
    for (int code = 1; code < 256; ++code) {
        const Key key = Key::character(static_cast<std::uint8_t>(code));
        EXPECT_EQ(decode_key(encode_key(key)), key) << code;
        const Key extended = Key::extended(static_cast<std::uint8_t>(code));
        EXPECT_EQ(decode_key(encode_key(extended)), extended) << code;
    }
}

}  // namespace
}  // namespace vortlen
