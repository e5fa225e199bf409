// A key from the type-ahead queue: a character code, or 0 and a scan code for a key without one.
#pragma once

#include <cstdint>
#include <string>

#include "console/scan_codes.h"

namespace vortlen {

struct Key {
    std::uint8_t code = 0;  // character code 1..255; 0 for a key without a character
    std::uint8_t scan = 0;  // the PC scan code when code is 0

    static Key character(std::uint8_t c) { return Key{c, 0}; }
    static Key extended(std::uint8_t scan_code) { return Key{0, scan_code}; }

    // As the keyboard poll delivers it: one character, or a 0 byte followed by the scan code.
    std::string as_text() const {
        if (code != 0) return std::string(1, static_cast<char>(code));
        return std::string{'\0', static_cast<char>(scan)};
    }
    bool operator==(const Key&) const = default;
};

}  // namespace vortlen
