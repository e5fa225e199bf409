#include "host/terminal/key_decoder.h"

#include "console/cp437.h"
#include "console/scan_codes.h"

namespace vortlen {

namespace {

constexpr std::uint8_t kEsc = 0x1B;
constexpr std::uint8_t kCtrlC = 0x03;
constexpr std::uint8_t kDel = 0x7F;
constexpr std::uint8_t kBackspace = 0x08;
// A longer parameter list is no key any terminal sends; the sequence is dropped.
constexpr std::size_t kMaxParameterBytes = 16;
// A reply longer than this is no reply: what follows counts as keys again.
constexpr std::size_t kMaxReplyBytes = 4096;

TerminalInput character(std::uint8_t code) {
    return TerminalInput{InputKind::key, Key::character(code)};
}
TerminalInput extended(std::uint8_t scan) {
    return TerminalInput{InputKind::key, Key::extended(scan)};
}

bool is_letter(std::uint8_t byte) {
    return (byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z');
}

std::uint8_t alt_letter(std::uint8_t letter) {
    const int index = (letter | 0x20) - 'a';  // either case: Alt+Shift+A is still the A key
    return scan::kAltLetter[static_cast<std::size_t>(index)];
}

std::uint8_t alt_digit(std::uint8_t digit) {
    // The digit row runs 1..9, 0 on the keyboard, and so do its Alt scan codes.
    const int position = digit == '0' ? 9 : digit - '1';
    return static_cast<std::uint8_t>(scan::kAltDigit1 + position);
}

// The keys of "Esc [ n ~": the editing block and the function keys of the VT220 layout, plus the
// Home and End of rxvt (7, 8). 0 for a number that is no key.
std::uint8_t tilde_key(int number) {
    // The function keys come in groups, 11..15 and 17..21, as on the VT220's keyboard.
    if (number >= 11 && number <= 15) return scan::function_key(number - 10);
    if (number >= 17 && number <= 21) return scan::function_key(number - 11);
    struct NumberedKey {
        int number = 0;
        std::uint8_t scan = 0;
    };
    constexpr NumberedKey kOthers[] = {
        {1, scan::kHome},   {2, scan::kInsert},   {3, scan::kDelete}, {4, scan::kEnd},
        {5, scan::kPageUp}, {6, scan::kPageDown}, {7, scan::kHome},   {8, scan::kEnd},
        {23, scan::kF11},   {24, scan::kF12},
    };
    for (const NumberedKey& key : kOthers) {
        if (key.number == number) return key.scan;
    }
    return 0;
}

// The keys whose sequence ends in a letter, after Esc [ or Esc O: cursor keys, Home, End, F1..F4
// and Shift+Tab. 0 for a letter that is no key.
std::uint8_t letter_key(std::uint8_t final_byte) {
    switch (final_byte) {
        case 'A':
            return scan::kUp;
        case 'B':
            return scan::kDown;
        case 'C':
            return scan::kRight;
        case 'D':
            return scan::kLeft;
        case 'H':
            return scan::kHome;
        case 'F':
            return scan::kEnd;
        case 'P':
            return scan::function_key(1);
        case 'Q':
            return scan::function_key(2);
        case 'R':
            return scan::function_key(3);
        case 'S':
            return scan::function_key(4);
        case 'Z':
            return scan::kShiftTab;
        default:
            return 0;
    }
}

// The first number of a parameter list such as "15;5" (the modifiers after it are not kept: a
// Ctrl+Up is read as Up). -1 when the list holds anything but digits and semicolons, which only
// replies and mouse reports do.
int first_parameter(const std::string& parameters) {
    int number = 0;
    bool in_first = true;
    for (const char c : parameters) {
        if (c == ';') {
            in_first = false;
        } else if (c >= '0' && c <= '9') {
            if (in_first) number = number * 10 + (c - '0');
        } else {
            return -1;
        }
    }
    return number;
}

}  // namespace

void KeyDecoder::feed(std::string_view bytes, std::int64_t now_ms,
                      std::vector<TerminalInput>& out) {
    expire(now_ms, out);
    read_at_ms_ = now_ms;
    for (const char c : bytes) take(static_cast<std::uint8_t>(c), out);
}

void KeyDecoder::expire(std::int64_t now_ms, std::vector<TerminalInput>& out) {
    if (state_ == State::ground || now_ms - sequence_start_ms_ < kEscapeWaitMs) return;
    switch (state_) {
        case State::escape:
            out.push_back(character(kEsc));
            break;
        case State::ss3:
            out.push_back(extended(alt_letter('O')));  // Esc O alone was Alt+O
            break;
        case State::csi:
            if (parameters_.empty()) {  // Esc [ alone was Esc, then [
                out.push_back(character(kEsc));
                out.push_back(character('['));
            }
            break;  // an unfinished sequence with parameters is dropped
        default:
            break;  // half a character or half a sequence: dropped
    }
    reset();
}

std::optional<std::int64_t> KeyDecoder::deadline_ms() const {
    if (state_ == State::ground) return std::nullopt;
    return sequence_start_ms_ + kEscapeWaitMs;
}

void KeyDecoder::take(std::uint8_t byte, std::vector<TerminalInput>& out) {
    switch (state_) {
        case State::ground:
            take_ground(byte, out);
            break;
        case State::escape:
            take_escape(byte, out);
            break;
        case State::csi:
            take_csi(byte, out);
            break;
        case State::linux_function:
            take_linux_function(byte, out);
            break;
        case State::ss3:
            take_ss3(byte, out);
            break;
        case State::utf8:
            take_utf8(byte, out);
            break;
        case State::reply:
        case State::reply_escape:
            take_reply(byte);
            break;
    }
}

void KeyDecoder::take_ground(std::uint8_t byte, std::vector<TerminalInput>& out) {
    if (byte == kEsc) {
        state_ = State::escape;
        sequence_start_ms_ = read_at_ms_;
    } else if (byte == kCtrlC) {
        out.push_back(TerminalInput{InputKind::break_key, Key{}});
    } else if (byte == kDel || byte == kBackspace) {
        out.push_back(character(kBackspace));  // terminals send either for Backspace
    } else if (byte == 0) {
        // Ctrl+Space: no character on the PC either.
    } else if (byte < 0x80) {
        // ASCII is code page 437 below 128; the other control bytes are Ctrl with a key.
        out.push_back(character(byte));
    } else {
        start_utf8(byte);
    }
}

void KeyDecoder::take_escape(std::uint8_t byte, std::vector<TerminalInput>& out) {
    if (byte == '[') {
        state_ = State::csi;
        parameters_.clear();
    } else if (byte == '_') {
        // A terminal's answer that came late (the graphics query at start): never keys.
        state_ = State::reply;
        reply_bytes_ = 0;
    } else if (byte == 'O') {
        state_ = State::ss3;
    } else if (byte == kEsc) {
        out.push_back(character(kEsc));  // the first Esc was a key; the second may start a sequence
        sequence_start_ms_ = read_at_ms_;
    } else if (is_letter(byte)) {
        out.push_back(extended(alt_letter(byte)));
        reset();
    } else if (byte >= '0' && byte <= '9') {
        out.push_back(extended(alt_digit(byte)));
        reset();
    } else if (byte == kDel || byte == kBackspace) {
        out.push_back(extended(scan::kAltBackspace));
        reset();
    } else {
        // Esc, then a key that has no Alt form of its own here.
        out.push_back(character(kEsc));
        reset();
        take_ground(byte, out);
    }
}

void KeyDecoder::take_csi(std::uint8_t byte, std::vector<TerminalInput>& out) {
    if (byte == '[' && parameters_.empty()) {
        state_ = State::linux_function;
    } else if (byte >= 0x20 && byte <= 0x3F) {
        // Parameter bytes (digits, ';', '?', ...) and intermediate bytes.
        if (parameters_.size() < kMaxParameterBytes)
            parameters_.push_back(static_cast<char>(byte));
        else
            parameters_ = "?";  // marks the sequence as no key
    } else if (byte >= 0x40 && byte <= 0x7E) {
        finish_csi(byte, out);
        reset();
    } else {
        // A control byte or a non-ASCII byte cannot be inside a sequence: the sequence was cut
        // off, and the byte starts over.
        reset();
        take_ground(byte, out);
    }
}

void KeyDecoder::finish_csi(std::uint8_t final_byte, std::vector<TerminalInput>& out) {
    const int number = first_parameter(parameters_);
    if (number < 0) return;
    const std::uint8_t scan = final_byte == '~' ? tilde_key(number) : letter_key(final_byte);
    if (scan != 0) out.push_back(extended(scan));
}

void KeyDecoder::take_linux_function(std::uint8_t byte, std::vector<TerminalInput>& out) {
    reset();
    if (byte >= 'A' && byte <= 'E') {
        out.push_back(extended(scan::function_key(byte - 'A' + 1)));
    } else if (byte < 0x20 || byte >= 0x80) {
        take_ground(byte, out);
    }
}

void KeyDecoder::take_ss3(std::uint8_t byte, std::vector<TerminalInput>& out) {
    if (byte >= '0' && byte <= '9') return;  // a modifier some terminals put here: not kept
    reset();
    if (byte == 'M') {
        out.push_back(character('\r'));  // Enter on the keypad
    } else if (const std::uint8_t scan = letter_key(byte); scan != 0 && byte != 'Z') {
        out.push_back(extended(scan));
    } else if (byte < 0x20 || byte >= 0x80) {
        take_ground(byte, out);
    }
}

void KeyDecoder::take_reply(std::uint8_t byte) {
    if (state_ == State::reply_escape && byte == '\\') {
        reset();
    } else if (++reply_bytes_ > kMaxReplyBytes) {
        reset();
    } else {
        state_ = byte == kEsc ? State::reply_escape : State::reply;
    }
}

void KeyDecoder::start_utf8(std::uint8_t lead) {
    if (lead >= 0xC2 && lead <= 0xDF) {
        code_point_ = lead & 0x1Fu;
        continuation_bytes_left_ = 1;
        smallest_code_point_ = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        code_point_ = lead & 0x0Fu;
        continuation_bytes_left_ = 2;
        smallest_code_point_ = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        code_point_ = lead & 0x07u;
        continuation_bytes_left_ = 3;
        smallest_code_point_ = 0x10000;
    } else {
        return;  // a stray continuation byte or a byte UTF-8 never uses: dropped
    }
    state_ = State::utf8;
    sequence_start_ms_ = read_at_ms_;
}

void KeyDecoder::take_utf8(std::uint8_t byte, std::vector<TerminalInput>& out) {
    if ((byte & 0xC0u) != 0x80u) {
        // The character was cut off; the byte starts over.
        reset();
        take_ground(byte, out);
        return;
    }
    code_point_ = (code_point_ << 6) | (byte & 0x3Fu);
    if (--continuation_bytes_left_ > 0) return;
    reset();
    const bool valid = code_point_ >= smallest_code_point_ && code_point_ <= 0x10FFFF &&
                       !(code_point_ >= 0xD800 && code_point_ <= 0xDFFF);
    if (!valid) return;
    // A character code page 437 does not have cannot be typed on the PC: it is dropped.
    if (const auto code = unicode_to_cp437(code_point_); code && *code != 0) {
        out.push_back(character(*code));
    }
}

}  // namespace vortlen
