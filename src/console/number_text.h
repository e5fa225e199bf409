// Numbers turned into text the way the program shows them.
#pragma once

#include <string>

namespace vortlen {

// One leading blank when not negative (a minus sign when negative), no trailing blank: 7 -> " 7".
inline std::string number_text(long value) {
    std::string text = std::to_string(value);  // carries its own minus sign
    if (value >= 0) text.insert(text.begin(), ' ');
    return text;
}

// A number as printed among other items: number_text followed by one blank: 53 -> " 53 ".
inline std::string printed_number(long value) { return number_text(value) + " "; }

}  // namespace vortlen
