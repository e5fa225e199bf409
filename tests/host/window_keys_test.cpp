#include "host/window/window_keys.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/test_names.h"

namespace vortlen {
namespace {

struct PressCase {
    const char* what;
    SDL_Keycode keycode;
    Uint16 modifiers;
    std::optional<Key> expected;
};

class KeyFromPress : public ::testing::TestWithParam<PressCase> {};

TEST_P(KeyFromPress, GivesTheKeyOfTheKeyboardTable) {
    const PressCase& c = GetParam();
    EXPECT_EQ(key_from_press(c.keycode, c.modifiers), c.expected) << c.what;
}

Key ch(std::uint8_t code) { return Key::character(code); }
Key ext(std::uint8_t scan_code) { return Key::extended(scan_code); }

INSTANTIATE_TEST_SUITE_P(
    Presses, KeyFromPress,
    ::testing::Values(PressCase{"Enter", SDLK_RETURN, KMOD_NONE, ch(13)},
                      PressCase{"keypad Enter", SDLK_KP_ENTER, KMOD_NUM, ch(13)},
                      PressCase{"Esc", SDLK_ESCAPE, KMOD_NONE, ch(27)},
                      PressCase{"Backspace", SDLK_BACKSPACE, KMOD_NONE, ch(8)},
                      PressCase{"Tab", SDLK_TAB, KMOD_NONE, ch(9)},
                      PressCase{"Ctrl+A", SDLK_a, KMOD_LCTRL, ch(1)},
                      PressCase{"Ctrl+M", SDLK_m, KMOD_RCTRL, ch(13)},
                      PressCase{"Ctrl+Shift+Z", SDLK_z, KMOD_LCTRL | KMOD_LSHIFT, ch(26)},
                      PressCase{"F1", SDLK_F1, KMOD_NONE, ext(59)},
                      PressCase{"F10", SDLK_F10, KMOD_NONE, ext(68)},
                      PressCase{"F11", SDLK_F11, KMOD_NONE, ext(133)},
                      PressCase{"F12", SDLK_F12, KMOD_NONE, ext(134)},
                      PressCase{"Home", SDLK_HOME, KMOD_NONE, ext(71)},
                      PressCase{"Up", SDLK_UP, KMOD_NONE, ext(72)},
                      PressCase{"PgUp", SDLK_PAGEUP, KMOD_NONE, ext(73)},
                      PressCase{"Left", SDLK_LEFT, KMOD_NONE, ext(75)},
                      PressCase{"Right", SDLK_RIGHT, KMOD_NONE, ext(77)},
                      PressCase{"End", SDLK_END, KMOD_NONE, ext(79)},
                      PressCase{"Down", SDLK_DOWN, KMOD_NONE, ext(80)},
                      PressCase{"PgDn", SDLK_PAGEDOWN, KMOD_NONE, ext(81)},
                      PressCase{"Insert", SDLK_INSERT, KMOD_NONE, ext(82)},
                      PressCase{"Delete", SDLK_DELETE, KMOD_NONE, ext(83)},
                      PressCase{"keypad 8, Num Lock off", SDLK_KP_8, KMOD_NONE, ext(72)},
                      PressCase{"keypad 3, Num Lock off", SDLK_KP_3, KMOD_NONE, ext(81)},
                      PressCase{"keypad point, Num Lock off", SDLK_KP_PERIOD, KMOD_NONE, ext(83)},
                      PressCase{"keypad 8, Num Lock on: text", SDLK_KP_8, KMOD_NUM, std::nullopt},
                      PressCase{"Alt+A", SDLK_a, KMOD_LALT, ext(30)},
                      PressCase{"right Alt+X", SDLK_x, KMOD_RALT, ext(45)},
                      PressCase{"Alt+Shift+Q", SDLK_q, KMOD_LALT | KMOD_LSHIFT, ext(16)},
                      PressCase{"Shift alone", SDLK_LSHIFT, KMOD_LSHIFT, std::nullopt},
                      PressCase{"Ctrl alone", SDLK_RCTRL, KMOD_RCTRL, std::nullopt},
                      PressCase{"Alt alone", SDLK_LALT, KMOD_LALT, std::nullopt},
                      PressCase{"a: text", SDLK_a, KMOD_NONE, std::nullopt},
                      PressCase{"Shift+a: text", SDLK_a, KMOD_LSHIFT, std::nullopt},
                      PressCase{"Caps Lock a: text", SDLK_a, KMOD_CAPS, std::nullopt},
                      PressCase{"Ctrl+Alt+E (AltGr): text", SDLK_e, KMOD_LCTRL | KMOD_RALT,
                                std::nullopt},
                      PressCase{"Ctrl+1: nothing", SDLK_1, KMOD_LCTRL, std::nullopt},
                      PressCase{"blank: text", SDLK_SPACE, KMOD_NONE, std::nullopt}),
    [](const auto& test) { return test_name(test.param.what); });

TEST(IsBreakKey, CtrlWithCOrPauseAloneIsTheBreak) {
    struct BreakCase {
        const char* what;
        SDL_Keycode keycode;
        Uint16 modifiers;
        bool expected;
    };
    const BreakCase cases[] = {
        {"Ctrl+C", SDLK_c, KMOD_LCTRL, true},
        {"right Ctrl+C", SDLK_c, KMOD_RCTRL, true},
        {"Ctrl+Shift+C", SDLK_c, KMOD_LCTRL | KMOD_LSHIFT, true},
        {"Ctrl+Break (Ctrl with Pause)", SDLK_PAUSE, KMOD_RCTRL, true},
        {"Ctrl+C with Num Lock on", SDLK_c, KMOD_LCTRL | KMOD_NUM, true},
        {"c", SDLK_c, KMOD_NONE, false},
        {"Pause", SDLK_PAUSE, KMOD_NONE, false},
        {"Alt+C", SDLK_c, KMOD_LALT, false},
        {"Ctrl+Alt+C (AltGr)", SDLK_c, KMOD_LCTRL | KMOD_RALT, false},
        {"Ctrl+D", SDLK_d, KMOD_LCTRL, false},
    };
    for (const BreakCase& c : cases) {
        EXPECT_EQ(is_break_key(c.keycode, c.modifiers), c.expected) << c.what;
    }
}

TEST(KeyFromPress, AltWithEachLetterGivesThatKeysScanCode) {
    // The PC keyboard's letter rows: Q..P from 16, A..L from 30, Z..M from 44.
    const std::vector<std::pair<std::string, int>> rows = {
        {"qwertyuiop", 16}, {"asdfghjkl", 30}, {"zxcvbnm", 44}};
    for (const auto& [letters, first_scan_code] : rows) {
        for (std::size_t i = 0; i < letters.size(); ++i) {
            const SDL_Keycode keycode = letters[i];
            EXPECT_EQ(key_from_press(keycode, KMOD_LALT),
                      ext(static_cast<std::uint8_t>(first_scan_code + static_cast<int>(i))))
                << "Alt+" << letters[i];
        }
    }
}

TEST(KeyFromPress, CtrlWithEachLetterGivesOneToTwentySix) {
    for (SDL_Keycode keycode = SDLK_a; keycode <= SDLK_z; ++keycode) {
        EXPECT_EQ(key_from_press(keycode, KMOD_LCTRL),
                  ch(static_cast<std::uint8_t>(1 + keycode - SDLK_a)));
    }
}

struct TextCase {
    const char* what;
    std::string utf8;
    std::vector<Key> expected;
};

class KeysFromText : public ::testing::TestWithParam<TextCase> {};

TEST_P(KeysFromText, GivesTheCodePage437Codes) {
    const TextCase& c = GetParam();
    EXPECT_EQ(keys_from_text(c.utf8), c.expected) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Texts, KeysFromText,
    ::testing::Values(TextCase{"a letter", "q", {ch('q')}}, TextCase{"a capital", "Q", {ch('Q')}},
                      TextCase{"a blank", " ", {ch(32)}}, TextCase{"a tilde", "~", {ch(126)}},
                      TextCase{"two at once (an input method)", "ab", {ch('a'), ch('b')}},
                      TextCase{"e acute", "\u00E9", {ch(130)}},
                      TextCase{"u umlaut", "\u00FC", {ch(129)}},
                      TextCase{"one half", "\u00BD", {ch(171)}},
                      TextCase{"full block", "\u2588", {ch(219)}},
                      TextCase{"no-break space", "\u00A0", {ch(255)}},
                      TextCase{"euro sign: not in code page 437", "\u20AC", {}},
                      TextCase{"kanji: not in code page 437", "\u65E5\u672C", {}},
                      TextCase{"smiley: code 1 is a control code as a key", "\u263A", {}},
                      TextCase{"house: code 127 is no typed character", "\u2302", {}},
                      TextCase{"dropped among kept", "a\u20ACb", {ch('a'), ch('b')}},
                      TextCase{"a broken sequence", "\xC3", {}},
                      TextCase{"a stray continuation byte, then a letter", "\x80z", {ch('z')}},
                      TextCase{"empty", "", {}}),
    [](const auto& test) { return test_name(test.param.what); });

TEST(KeyTranslator, DropsTheTextThatFollowsAPressTakenAsAKey) {
    KeyTranslator translator;
    EXPECT_EQ(translator.on_press(SDLK_a, KMOD_LALT), std::vector<Key>{ext(30)});
    EXPECT_TRUE(translator.on_text("a").empty());
    EXPECT_EQ(translator.on_press(SDLK_c, KMOD_LCTRL), std::vector<Key>{ch(3)});
    EXPECT_TRUE(translator.on_text("c").empty());
}

TEST(KeyTranslator, KeepsTextAfterAnOrdinaryPress) {
    KeyTranslator translator;
    EXPECT_TRUE(translator.on_press(SDLK_n, KMOD_NONE).empty());
    EXPECT_EQ(translator.on_text("n"), std::vector<Key>{ch('n')});
    // Held down, the desktop repeats both the press and the text.
    EXPECT_TRUE(translator.on_press(SDLK_n, KMOD_NONE).empty());
    EXPECT_EQ(translator.on_text("n"), std::vector<Key>{ch('n')});
}

TEST(KeyTranslator, AnotherEventBreaksTheLinkBetweenAPressAndText) {
    KeyTranslator translator;
    EXPECT_EQ(translator.on_press(SDLK_a, KMOD_LALT), std::vector<Key>{ext(30)});
    translator.on_other_event();  // the key goes up; text from an input method follows
    EXPECT_EQ(translator.on_text("\u00E9"), std::vector<Key>{ch(130)});
}

TEST(KeyTranslator, OnlyTheNextTextIsDropped) {
    KeyTranslator translator;
    translator.on_press(SDLK_a, KMOD_LALT);
    EXPECT_TRUE(translator.on_text("a").empty());
    EXPECT_EQ(translator.on_text("b"), std::vector<Key>{ch('b')});
}

}  // namespace
}  // namespace vortlen
