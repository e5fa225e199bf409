#include "host/terminal/key_decoder.h"

#include <algorithm>

#include "console/control_codes.h"
#include "console/cp437.h"
#include "console/scan_codes.h"

namespace vortlen {

namespace {

// A longer parameter list is no key any terminal sends.
constexpr std::size_t kMaxKeyParameterBytes = 16;
// A row that takes the sequence whatever its first parameter (a modifier: Ctrl+Up is Up).
constexpr int kAnyNumber = -1;
// What a first parameter past any row's number counts as.
constexpr int kNoNumber = 10000;

// One sequence a terminal sends for a key. Every variant of a key is a row of its own: the
// cursor keys of normal mode (Esc [ A) and of application mode (Esc O A), the VT220's editing
// block and function keys (Esc [ n ~), rxvt's Home and End (7, 8) and the Linux console's F1..F5
// (Esc [ [ A).
struct SequenceKey {
    TokenKind kind = TokenKind::kCsi;
    char prefix = 0;
    char final_byte = 0;
    int number = kAnyNumber;
    Key key;
};

constexpr Key extended_key(std::uint8_t scan) { return Key{0, scan}; }
constexpr Key function_key(int number) { return extended_key(scan::function_key(number)); }

constexpr TokenKind kCsi = TokenKind::kCsi;
constexpr TokenKind kSs3 = TokenKind::kSs3;

constexpr SequenceKey kSequenceKeys[] = {
    // The cursor keys, Home and End, in normal and in application mode
    {kCsi, 0, 'A', kAnyNumber, extended_key(scan::kUp)},
    {kSs3, 0, 'A', kAnyNumber, extended_key(scan::kUp)},
    {kCsi, 0, 'B', kAnyNumber, extended_key(scan::kDown)},
    {kSs3, 0, 'B', kAnyNumber, extended_key(scan::kDown)},
    {kCsi, 0, 'C', kAnyNumber, extended_key(scan::kRight)},
    {kSs3, 0, 'C', kAnyNumber, extended_key(scan::kRight)},
    {kCsi, 0, 'D', kAnyNumber, extended_key(scan::kLeft)},
    {kSs3, 0, 'D', kAnyNumber, extended_key(scan::kLeft)},
    {kCsi, 0, 'H', kAnyNumber, extended_key(scan::kHome)},
    {kSs3, 0, 'H', kAnyNumber, extended_key(scan::kHome)},
    {kCsi, 0, 'F', kAnyNumber, extended_key(scan::kEnd)},
    {kSs3, 0, 'F', kAnyNumber, extended_key(scan::kEnd)},
    // The editing block: VT220, with rxvt's Home and End
    {kCsi, 0, '~', 1, extended_key(scan::kHome)},
    {kCsi, 0, '~', 7, extended_key(scan::kHome)},
    {kCsi, 0, '~', 4, extended_key(scan::kEnd)},
    {kCsi, 0, '~', 8, extended_key(scan::kEnd)},
    {kCsi, 0, '~', 2, extended_key(scan::kInsert)},
    {kCsi, 0, '~', 3, extended_key(scan::kDelete)},
    {kCsi, 0, '~', 5, extended_key(scan::kPageUp)},
    {kCsi, 0, '~', 6, extended_key(scan::kPageDown)},
    // F1..F4: SS3 (xterm), CSI with a modifier (Shift+F1 is Esc [ 1 ; 2 P), VT220, Linux
    {kSs3, 0, 'P', kAnyNumber, function_key(1)},
    {kCsi, 0, 'P', kAnyNumber, function_key(1)},
    {kCsi, 0, '~', 11, function_key(1)},
    {kCsi, '[', 'A', kAnyNumber, function_key(1)},
    {kSs3, 0, 'Q', kAnyNumber, function_key(2)},
    {kCsi, 0, 'Q', kAnyNumber, function_key(2)},
    {kCsi, 0, '~', 12, function_key(2)},
    {kCsi, '[', 'B', kAnyNumber, function_key(2)},
    {kSs3, 0, 'R', kAnyNumber, function_key(3)},
    {kCsi, 0, 'R', kAnyNumber, function_key(3)},
    {kCsi, 0, '~', 13, function_key(3)},
    {kCsi, '[', 'C', kAnyNumber, function_key(3)},
    {kSs3, 0, 'S', kAnyNumber, function_key(4)},
    {kCsi, 0, 'S', kAnyNumber, function_key(4)},
    {kCsi, 0, '~', 14, function_key(4)},
    {kCsi, '[', 'D', kAnyNumber, function_key(4)},
    // F5..F12: the VT220's numbers come in groups, 11..15, 17..21, 23..24
    {kCsi, 0, '~', 15, function_key(5)},
    {kCsi, '[', 'E', kAnyNumber, function_key(5)},
    {kCsi, 0, '~', 17, function_key(6)},
    {kCsi, 0, '~', 18, function_key(7)},
    {kCsi, 0, '~', 19, function_key(8)},
    {kCsi, 0, '~', 20, function_key(9)},
    {kCsi, 0, '~', 21, function_key(10)},
    {kCsi, 0, '~', 23, function_key(11)},
    {kCsi, 0, '~', 24, function_key(12)},
    // Shift+Tab, and Enter on the keypad in application mode
    {kCsi, 0, 'Z', kAnyNumber, extended_key(scan::kShiftTab)},
    {kSs3, 0, 'M', kAnyNumber, Key{control::kCarriageReturn, 0}},
};

TerminalInput key_input(Key key) { return TerminalInput{InputKind::kKey, key}; }

// The first number of a parameter list such as "15;5"; none when the list holds anything but
// digits and semicolons, which only replies and mouse reports do.
std::optional<int> first_parameter(const TerminalToken& token) {
    if (token.overlong || token.parameters.size() > kMaxKeyParameterBytes) return std::nullopt;
    int number = 0;
    bool in_first = true;
    for (const char c : token.parameters) {
        if (c == ';') {
            in_first = false;
        } else if (c >= '0' && c <= '9') {
            if (in_first) number = std::min(number * 10 + (c - '0'), kNoNumber);
        } else {
            return std::nullopt;
        }
    }
    return number;
}

// The key of a complete CSI or SS3 sequence, if it is one (the digits of SS3 are a modifier,
// not kept).
std::optional<Key> sequence_key(const TerminalToken& token) {
    const std::optional<int> number =
        token.kind == TokenKind::kSs3 ? std::optional<int>(kAnyNumber) : first_parameter(token);
    if (!number) return std::nullopt;
    for (const SequenceKey& row : kSequenceKeys) {
        if (row.kind == token.kind && row.prefix == token.prefix &&
            row.final_byte == token.final_byte &&
            (row.number == kAnyNumber || row.number == *number)) {
            return row.key;
        }
    }
    return std::nullopt;
}

// The key of a control byte. Terminals send DEL or Ctrl+H for Backspace; Ctrl-C is the break
// key; Ctrl+Space (0) is no character on the PC either; the others are Ctrl with a key.
void add_control_key(std::uint8_t byte, std::vector<TerminalInput>& out) {
    if (byte == control::kCtrlC) {
        out.push_back(TerminalInput{InputKind::kBreakKey, Key{}});
    } else if (byte == control::kDel || byte == control::kBackspace) {
        out.push_back(key_input(Key::character(control::kBackspace)));
    } else if (byte != 0) {
        out.push_back(key_input(Key::character(byte)));
    }
}

// The key of a character; one code page 437 does not have cannot be typed on the PC: none.
void add_character_key(char32_t ch, std::vector<TerminalInput>& out) {
    if (const auto code = unicode_to_cp437(ch); code && *code != 0) {
        out.push_back(key_input(Key::character(*code)));
    }
}

// Alt with a key, as terminals send it: Esc and the key's byte. Alt+letter (either case:
// Alt+Shift+A is still the A key), Alt+digit and Alt+Backspace have scan codes; with any other
// key it is Esc, then that key.
void add_escape_keys(std::uint8_t byte, std::vector<TerminalInput>& out) {
    const std::uint8_t lower = byte | 0x20;
    if (lower >= 'a' && lower <= 'z') {
        out.push_back(key_input(Key::extended(scan::kAltLetter[lower - 'a'])));
    } else if (byte >= '0' && byte <= '9') {
        // The digit row runs 1..9, 0 on the keyboard, and so do its Alt scan codes.
        const int position = byte == '0' ? 9 : byte - '1';
        out.push_back(
            key_input(Key::extended(static_cast<std::uint8_t>(scan::kAltDigit1 + position))));
    } else if (byte == control::kDel || byte == control::kBackspace) {
        out.push_back(key_input(Key::extended(scan::kAltBackspace)));
    } else {
        out.push_back(key_input(Key::character(control::kEscape)));
        if (byte == 0) return;  // Esc alone
        if (byte < 0x20) {
            add_control_key(byte, out);
        } else {
            add_character_key(byte, out);
        }
    }
}

// A sequence or string cut off right after Esc and its second byte was Alt with a key: Esc O
// alone is Alt+O, Esc [ alone Esc then [, Esc P alone Alt+P. One cut off later is dropped.
void add_cut_off_keys(const TerminalToken& token, std::vector<TerminalInput>& out) {
    if (token.bytes.size() == 2) add_escape_keys(static_cast<std::uint8_t>(token.bytes[1]), out);
}

void add_keys(const TerminalToken& token, std::vector<TerminalInput>& out) {
    switch (token.kind) {
        case TokenKind::kCharacter:
            add_character_key(token.code, out);
            break;
        case TokenKind::kControl:
            add_control_key(static_cast<std::uint8_t>(token.code), out);
            break;
        case TokenKind::kEscape:
            add_escape_keys(static_cast<std::uint8_t>(token.code), out);
            break;
        case TokenKind::kCsi:
        case TokenKind::kSs3:
            if (token.cut_off) {
                add_cut_off_keys(token, out);
            } else if (const std::optional<Key> key = sequence_key(token)) {
                out.push_back(key_input(*key));
            }
            break;
        case TokenKind::kString:
            // A terminal's reply (a late answer to the graphics query at start): never keys.
            if (token.cut_off) add_cut_off_keys(token, out);
            break;
        case TokenKind::kMalformed:
            break;  // half a character or a stray byte: dropped
    }
}

}  // namespace

void KeyDecoder::feed(std::string_view bytes, std::int64_t now_ms,
                      std::vector<TerminalInput>& out) {
    tokens_.clear();
    tokenizer_.feed(bytes, now_ms, tokens_);
    decode_tokens(out);
}

void KeyDecoder::expire(std::int64_t now_ms, std::vector<TerminalInput>& out) {
    tokens_.clear();
    tokenizer_.expire(now_ms, tokens_);
    decode_tokens(out);
}

void KeyDecoder::decode_tokens(std::vector<TerminalInput>& out) {
    for (const TerminalToken& token : tokens_) add_keys(token, out);
}

}  // namespace vortlen
