// UTF-8, the one decoder and the one encoder: for the terminal's bytes, the window's and the
// browser's text, the title banner and the text screenshots. Decoding is strict: overlong forms,
// surrogates, code points past U+10FFFF and cut-off characters are malformed, each maximal
// subpart of a malformed sequence counting once (as the Unicode standard recommends for
// substituting U+FFFD), so that no byte that can start a character is swallowed by a bad one.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vortlen {

inline constexpr char32_t kReplacementCharacter = U'\uFFFD';

// Decodes a stream one byte at a time; a character may be split between reads.
class Utf8Decoder {
public:
    enum class Step {
        kMore,       // the byte was taken; the character is not complete yet
        kCharacter,  // the byte completed character()
        kMalformed,  // the bytes held so far make no character
    };

    // What `byte` does. After kMalformed, byte_taken() tells whether `byte` was part of the
    // malformed sequence; if not, it must be taken again, as the start of what follows.
    Step take(std::uint8_t byte);

    char32_t character() const { return character_; }
    bool byte_taken() const { return byte_taken_; }
    // Whether a character has begun and is not complete.
    bool in_character() const { return continuation_bytes_left_ > 0; }
    // Forgets a character begun (the caller counts it as malformed).
    void reset() { continuation_bytes_left_ = 0; }

private:
    char32_t character_ = 0;
    int continuation_bytes_left_ = 0;
    // The range the next continuation byte must lie in: narrower than 80..BF after some leads,
    // which is what rules out overlong forms, surrogates and code points past U+10FFFF.
    std::uint8_t lowest_next_ = 0x80;
    std::uint8_t highest_next_ = 0xBF;
    bool byte_taken_ = true;
};

// The first character of `text` and the bytes it takes; a malformed start gives no character
// and the length of its maximal subpart (at least 1). `text` must not be empty.
struct Utf8Character {
    std::optional<char32_t> character;
    std::size_t length = 0;
};
Utf8Character first_utf8_character(std::string_view text);

// Appends the UTF-8 form of `ch`; a surrogate or a value past U+10FFFF is written as U+FFFD.
void append_utf8(std::string& out, char32_t ch);

}  // namespace vortlen
