#include "app/shot/key_escapes.h"

#include <cstdint>
#include <optional>
#include <string>

#include "app/shot/usage_error.h"
#include "console/control_codes.h"

namespace vortlen {

namespace {

std::optional<int> hex_digit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return std::nullopt;
}

// The two hex digits after "\x" or "\s" at `at`.
std::uint8_t hex_byte(std::string_view text, std::size_t at, char escape) {
    const std::string shown = std::string("\\") + escape;
    if (at + 2 > text.size()) {
        throw UsageError("--keys: " + shown + " needs two hex digits");
    }
    const std::optional<int> high = hex_digit(text[at]);
    const std::optional<int> low = hex_digit(text[at + 1]);
    if (!high || !low) {
        throw UsageError("--keys: " + shown + " needs two hex digits, not \"" +
                         std::string(text.substr(at, 2)) + "\"");
    }
    return static_cast<std::uint8_t>(*high * 16 + *low);
}

std::optional<std::uint8_t> named_escape(char c) {
    switch (c) {
        case 'r':
            return control::kCarriageReturn;  // Enter
        case 'e':
            return control::kEscape;
        case 'b':
            return control::kBackspace;
        case 't':
            return control::kTab;
        case '\\':
            return std::uint8_t{'\\'};
        default:
            return std::nullopt;
    }
}

// The key of the escape whose letter stands at `at` (just after the backslash); `at` moves past
// the escape.
Key escaped_key(std::string_view text, std::size_t& at) {
    if (at >= text.size()) throw UsageError("--keys: a lone backslash at the end");
    const char letter = text[at++];
    if (const std::optional<std::uint8_t> code = named_escape(letter)) {
        return Key::character(*code);
    }
    if (letter != 'x' && letter != 's') {
        throw UsageError(std::string("--keys: unknown escape \\") + letter);
    }
    const std::uint8_t value = hex_byte(text, at, letter);
    at += 2;
    if (letter == 's') return Key::extended(value);
    if (value == 0) throw UsageError("--keys: \\x00 is no key (a 0 byte announces a scan code)");
    return Key::character(value);
}

}  // namespace

std::vector<Key> parse_key_escapes(std::string_view text) {
    std::vector<Key> keys;
    std::size_t at = 0;
    while (at < text.size()) {
        const char c = text[at++];
        if (c == '\\') {
            keys.push_back(escaped_key(text, at));
        } else {
            keys.push_back(Key::character(static_cast<std::uint8_t>(c)));
        }
    }
    return keys;
}

}  // namespace vortlen
