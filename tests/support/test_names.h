// Readable names for the cases of a parameterised test, made from the words or the text of each
// case: GoogleTest allows only letters, digits and underscores in a name.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>

namespace vortlen {

// "keypad Enter" -> "keypad_Enter", "-2.5" -> "minus2pt5", "" -> "empty". Signs, points and
// ampersands get words so that cases differing only in them keep different names.
inline std::string test_name(std::string_view text) {
    std::string name;
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) {
            name += c;
        } else if (c == ' ' || c == '_') {
            name += '_';
        } else if (c == '-') {
            name += "minus";
        } else if (c == '+') {
            name += "plus";
        } else if (c == '.') {
            name += "pt";
        } else if (c == '&') {
            name += "amp";
        } else {
            char hex[4] = {};
            std::snprintf(hex, sizeof hex, "x%02X", static_cast<unsigned>(byte));
            name += hex;
        }
    }
    return name.empty() ? "empty" : name;
}

}  // namespace vortlen
