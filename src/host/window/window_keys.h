// SDL's keyboard events turned into the keys of the type-ahead queue.
//
// Printable characters come from SDL's text input (so the desktop's layout, dead keys and input
// methods apply) and become their code page 437 code. Enter, Esc, Backspace, Tab and Ctrl with a
// letter come from key presses as their control codes; F1-F12, the cursor block and Alt with a
// letter as 0 and the PC scan code. Shift, Ctrl and Alt alone give nothing.
#pragma once

#include <SDL.h>

#include <optional>
#include <string_view>
#include <vector>

#include "console/key.h"

namespace vortlen {

// The key for a key press, if the press itself is the key (not a printable character).
std::optional<Key> key_from_press(SDL_Keycode keycode, Uint16 modifiers);

// Ctrl-C and Ctrl-Break (Ctrl with Pause): the break, which ends the program as it does in a
// terminal. Ctrl and Alt together are AltGr on some desktops, and no break.
bool is_break_key(SDL_Keycode keycode, Uint16 modifiers);

// The keys for a piece of text input (UTF-8): each character with a code page 437 code of 32 or
// more, other than 127; characters outside code page 437 are dropped.
std::vector<Key> keys_from_text(std::string_view utf8);

// Puts the two together in the order the events come. A desktop may follow a key press that was
// already taken as a key (Alt+A) with text for the same press ("a"): that text is dropped.
class KeyTranslator {
public:
    std::vector<Key> on_press(SDL_Keycode keycode, Uint16 modifiers);
    std::vector<Key> on_text(std::string_view utf8);
    // Any other event between a press and text breaks their link.
    void on_other_event() { drop_next_text_ = false; }

private:
    bool drop_next_text_ = false;
};

}  // namespace vortlen
