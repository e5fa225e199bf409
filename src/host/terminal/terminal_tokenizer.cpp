#include "host/terminal/terminal_tokenizer.h"

#include "console/control_codes.h"

namespace vortlen {

namespace {

bool is_control(std::uint8_t byte) { return byte < 0x20 || byte == control::kDel; }

// The bytes after Esc that open a string: OSC, DCS, APC.
bool opens_string(std::uint8_t byte) { return byte == ']' || byte == 'P' || byte == '_'; }

}  // namespace

void TerminalTokenizer::feed(std::string_view bytes, std::int64_t now_ms,
                             std::vector<TerminalToken>& out) {
    expire(now_ms, out);
    read_at_ms_ = now_ms;
    for (const char c : bytes) take(static_cast<std::uint8_t>(c), out);
}

void TerminalTokenizer::expire(std::int64_t now_ms, std::vector<TerminalToken>& out) {
    if (state_ == State::kGround || now_ms - sequence_start_ms_ < kEscapeWaitMs) return;
    switch (state_) {
        case State::kEscape:
            close(TokenKind::kEscape, out);  // Esc alone
            break;
        case State::kStringEscape:
            cut_off(out);
            open(State::kEscape, control::kEscape, string_escape_at_ms_);
            close(TokenKind::kEscape, out);  // the Esc that came after it, alone
            break;
        case State::kUtf8:
            utf8_.reset();
            close(TokenKind::kMalformed, out);
            break;
        default:
            cut_off(out);
            break;
    }
}

std::optional<std::int64_t> TerminalTokenizer::deadline_ms() const {
    if (state_ == State::kGround) return std::nullopt;
    return sequence_start_ms_ + kEscapeWaitMs;
}

void TerminalTokenizer::take(std::uint8_t byte, std::vector<TerminalToken>& out) {
    switch (state_) {
        case State::kGround:
            take_ground(byte, out);
            break;
        case State::kEscape:
            take_escape(byte, out);
            break;
        case State::kCsi:
            take_csi(byte, out);
            break;
        case State::kLinuxCsi:
            take_linux_csi(byte, out);
            break;
        case State::kSs3:
            take_ss3(byte, out);
            break;
        case State::kString:
            take_string(byte, out);
            break;
        case State::kStringEscape:
            take_string_escape(byte, out);
            break;
        case State::kUtf8:
            take_utf8(byte, out);
            break;
    }
}

void TerminalTokenizer::take_ground(std::uint8_t byte, std::vector<TerminalToken>& out) {
    if (byte == control::kEscape) {
        open(State::kEscape, byte, read_at_ms_);
    } else if (is_control(byte)) {
        single(TokenKind::kControl, byte, out);
    } else if (byte < 0x80) {
        single(TokenKind::kCharacter, byte, out);
    } else if (utf8_.take(byte) == Utf8Decoder::Step::kMore) {
        open(State::kUtf8, byte, read_at_ms_);
    } else {
        single(TokenKind::kMalformed, byte, out);  // a stray continuation byte, or a bad lead
    }
}

void TerminalTokenizer::take_escape(std::uint8_t byte, std::vector<TerminalToken>& out) {
    if (byte == '[' || byte == 'O' || opens_string(byte)) {
        open_.bytes.push_back(static_cast<char>(byte));
        if (byte == '[') {
            state_ = State::kCsi;
        } else if (byte == 'O') {
            state_ = State::kSs3;
        } else {
            state_ = State::kString;
            open_.introducer = static_cast<char>(byte);
        }
    } else if (byte == 0 || byte >= 0x80 || byte == control::kEscape) {
        // Esc alone; the byte starts over (a second Esc waits afresh, from now).
        close(TokenKind::kEscape, out);
        take_ground(byte, out);
    } else {
        open_.bytes.push_back(static_cast<char>(byte));
        open_.code = byte;
        close(TokenKind::kEscape, out);
    }
}

void TerminalTokenizer::take_csi(std::uint8_t byte, std::vector<TerminalToken>& out) {
    const bool first = open_.bytes.size() == 2;  // nothing yet after Esc [
    if (first && byte == '[') {
        open_.bytes.push_back(static_cast<char>(byte));
        open_.prefix = '[';
        state_ = State::kLinuxCsi;
    } else if (first && byte >= 0x3C && byte <= 0x3F) {
        open_.bytes.push_back(static_cast<char>(byte));
        open_.prefix = static_cast<char>(byte);
    } else if (byte >= 0x20 && byte <= 0x3F) {
        add_parameter(byte);
    } else if (byte >= 0x40 && byte <= 0x7E) {
        open_.bytes.push_back(static_cast<char>(byte));
        open_.final_byte = static_cast<char>(byte);
        close(TokenKind::kCsi, out);
    } else {
        // A control byte or a non-ASCII byte cannot be inside a sequence: the sequence was cut
        // off, and the byte starts over.
        cut_off(out);
        take_ground(byte, out);
    }
}

void TerminalTokenizer::take_linux_csi(std::uint8_t byte, std::vector<TerminalToken>& out) {
    if (byte >= 0x20 && byte <= 0x7E) {
        open_.bytes.push_back(static_cast<char>(byte));
        open_.final_byte = static_cast<char>(byte);
        close(TokenKind::kCsi, out);
    } else {
        cut_off(out);
        take_ground(byte, out);
    }
}

void TerminalTokenizer::take_ss3(std::uint8_t byte, std::vector<TerminalToken>& out) {
    if (byte >= '0' && byte <= '9') {
        add_parameter(byte);  // a modifier some terminals put here
    } else if (byte >= 0x20 && byte <= 0x7E) {
        open_.bytes.push_back(static_cast<char>(byte));
        open_.final_byte = static_cast<char>(byte);
        close(TokenKind::kSs3, out);
    } else {
        cut_off(out);
        take_ground(byte, out);
    }
}

void TerminalTokenizer::add_parameter(std::uint8_t byte) {
    open_.bytes.push_back(static_cast<char>(byte));
    if (open_.parameters.size() < kMaxParameterBytes) {
        open_.parameters.push_back(static_cast<char>(byte));
    } else {
        open_.overlong = true;
    }
}

void TerminalTokenizer::take_string(std::uint8_t byte, std::vector<TerminalToken>& out) {
    if (byte == control::kEscape) {
        // The string's end (Esc \), or the start of what follows a string cut off.
        state_ = State::kStringEscape;
        string_escape_at_ms_ = read_at_ms_;
        return;
    }
    open_.bytes.push_back(static_cast<char>(byte));
    if (byte == control::kBell && open_.introducer == ']') {  // an OSC may end so, as xterm's do
        close(TokenKind::kString, out);
    } else if (open_.parameters.size() == kMaxStringBytes) {
        cut_off(out);
    } else {
        open_.parameters.push_back(static_cast<char>(byte));
    }
}

void TerminalTokenizer::take_string_escape(std::uint8_t byte, std::vector<TerminalToken>& out) {
    if (byte == '\\') {
        open_.bytes += "\x1b\\";
        close(TokenKind::kString, out);
        return;
    }
    cut_off(out);
    open(State::kEscape, control::kEscape, string_escape_at_ms_);
    take_escape(byte, out);
}

void TerminalTokenizer::take_utf8(std::uint8_t byte, std::vector<TerminalToken>& out) {
    switch (utf8_.take(byte)) {
        case Utf8Decoder::Step::kMore:
            open_.bytes.push_back(static_cast<char>(byte));
            break;
        case Utf8Decoder::Step::kCharacter:
            open_.bytes.push_back(static_cast<char>(byte));
            open_.code = utf8_.character();
            close(TokenKind::kCharacter, out);
            break;
        case Utf8Decoder::Step::kMalformed:
            // The character was cut off; the byte, never part of it, starts over.
            close(TokenKind::kMalformed, out);
            take_ground(byte, out);
            break;
    }
}

void TerminalTokenizer::open(State state, std::uint8_t byte, std::int64_t at_ms) {
    state_ = state;
    sequence_start_ms_ = at_ms;
    open_ = TerminalToken{};
    open_.bytes.push_back(static_cast<char>(byte));
}

void TerminalTokenizer::close(TokenKind kind, std::vector<TerminalToken>& out) {
    open_.kind = kind;
    out.push_back(std::move(open_));
    open_ = TerminalToken{};
    state_ = State::kGround;
}

void TerminalTokenizer::cut_off(std::vector<TerminalToken>& out) {
    open_.cut_off = true;
    const TokenKind kind = state_ == State::kSs3 ? TokenKind::kSs3
                           : state_ == State::kString || state_ == State::kStringEscape
                               ? TokenKind::kString
                               : TokenKind::kCsi;
    close(kind, out);
}

void TerminalTokenizer::single(TokenKind kind, std::uint8_t byte, std::vector<TerminalToken>& out) {
    TerminalToken token;
    token.kind = kind;
    token.code = byte;
    token.bytes.push_back(static_cast<char>(byte));
    out.push_back(std::move(token));
}

}  // namespace vortlen
