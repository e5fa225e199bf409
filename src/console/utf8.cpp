#include "console/utf8.h"

namespace vortlen {

namespace {

struct Lead {
    std::uint8_t first = 0;  // the lead bytes this row covers
    std::uint8_t last = 0;
    int continuation_bytes = 0;
    std::uint8_t lowest_next = 0x80;  // the range of the byte after the lead
    std::uint8_t highest_next = 0xBF;
};

// The lead bytes of well-formed UTF-8 (the Unicode standard's table 3-7). C0, C1 and F5..FF
// never start a character; E0, ED, F0 and F4 narrow their second byte.
constexpr Lead kLeads[] = {
    {0xC2, 0xDF, 1}, {0xE0, 0xE0, 2, 0xA0, 0xBF}, {0xE1, 0xEC, 2}, {0xED, 0xED, 2, 0x80, 0x9F},
    {0xEE, 0xEF, 2}, {0xF0, 0xF0, 3, 0x90, 0xBF}, {0xF1, 0xF3, 3}, {0xF4, 0xF4, 3, 0x80, 0x8F},
};

}  // namespace

Utf8Decoder::Step Utf8Decoder::take(std::uint8_t byte) {
    byte_taken_ = true;
    if (continuation_bytes_left_ > 0) {
        if (byte < lowest_next_ || byte > highest_next_) {
            continuation_bytes_left_ = 0;
            byte_taken_ = false;
            return Step::kMalformed;
        }
        character_ = (character_ << 6) | (byte & 0x3Fu);
        lowest_next_ = 0x80;
        highest_next_ = 0xBF;
        return --continuation_bytes_left_ > 0 ? Step::kMore : Step::kCharacter;
    }
    if (byte < 0x80) {
        character_ = byte;
        return Step::kCharacter;
    }
    for (const Lead& lead : kLeads) {
        if (byte < lead.first || byte > lead.last) continue;
        continuation_bytes_left_ = lead.continuation_bytes;
        character_ = byte & (0x3Fu >> lead.continuation_bytes);
        lowest_next_ = lead.lowest_next;
        highest_next_ = lead.highest_next;
        return Step::kMore;
    }
    return Step::kMalformed;  // a stray continuation byte, or a byte UTF-8 never uses
}

Utf8Character first_utf8_character(std::string_view text) {
    Utf8Decoder decoder;
    for (std::size_t i = 0; i < text.size(); ++i) {
        switch (decoder.take(static_cast<std::uint8_t>(text[i]))) {
            case Utf8Decoder::Step::kMore:
                break;
            case Utf8Decoder::Step::kCharacter:
                return Utf8Character{decoder.character(), i + 1};
            case Utf8Decoder::Step::kMalformed:
                return Utf8Character{std::nullopt, decoder.byte_taken() ? i + 1 : i};
        }
    }
    return Utf8Character{std::nullopt, text.size()};  // cut off by the end of the text
}

void append_utf8(std::string& out, char32_t ch) {
    const bool valid = ch <= 0x10FFFF && (ch < 0xD800 || ch > 0xDFFF);
    const std::uint32_t cp = valid ? static_cast<std::uint32_t>(ch) : kReplacementCharacter;
    const auto byte = [](std::uint32_t value) { return static_cast<char>(value); };
    if (cp < 0x80) {
        out.push_back(byte(cp));
    } else if (cp < 0x800) {
        const char bytes[] = {byte(0xC0 | cp >> 6), byte(0x80 | (cp & 0x3F))};
        out.append(bytes, sizeof bytes);
    } else if (cp < 0x10000) {
        const char bytes[] = {byte(0xE0 | cp >> 12), byte(0x80 | (cp >> 6 & 0x3F)),
                              byte(0x80 | (cp & 0x3F))};
        out.append(bytes, sizeof bytes);
    } else {
        const char bytes[] = {byte(0xF0 | cp >> 18), byte(0x80 | (cp >> 12 & 0x3F)),
                              byte(0x80 | (cp >> 6 & 0x3F)), byte(0x80 | (cp & 0x3F))};
        out.append(bytes, sizeof bytes);
    }
}

}  // namespace vortlen
