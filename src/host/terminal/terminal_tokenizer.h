// Splits the bytes a terminal sends into tokens: characters, control bytes, Esc with the byte
// after it, CSI and SS3 sequences, and the strings of OSC, DCS and APC. The one reading of what
// the terminal sends: the key decoder makes keys of the tokens, the graphics probe reads the
// terminal's replies from them.
//
// A pure state machine: the time of each read is passed in. A sequence or a character may be
// split between reads; one still open after kEscapeWaitMs is settled as it stands (a lone Esc,
// a sequence cut off), so that an Esc typed alone is told from the start of a sequence by time
// alone, and a test needs no terminal and no clock.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "console/utf8.h"

namespace vortlen {

enum class TokenKind {
    kCharacter,  // a printable character: code is its code point (UTF-8 decoded)
    kControl,    // a control byte other than Esc (0..31, 127): code is the byte
    kEscape,     // Esc and the byte after it that starts no sequence (code: 1..127), or Esc alone
                 // (code 0)
    kCsi,        // Esc [, an optional prefix, parameters, a final byte
    kSs3,        // Esc O, digits, a final byte
    kString,     // Esc ] (OSC), Esc P (DCS) or Esc _ (APC), a body, and its end
    kMalformed,  // bytes that make no character: malformed or cut-off UTF-8
};

struct TerminalToken {
    TokenKind kind = TokenKind::kMalformed;
    char32_t code = 0;    // kCharacter, kControl, kEscape
    char introducer = 0;  // kString: ']', 'P' or '_'
    char prefix = 0;      // kCsi: a private marker (<, =, >, ?), or [ (the Linux console's Esc [ [)
    std::string parameters;  // kCsi, kSs3: parameter and intermediate bytes; kString: the body
    char final_byte = 0;     // kCsi, kSs3 (0 when cut off)
    bool overlong = false;   // kCsi, kSs3: more parameter bytes came than are kept
    // A sequence or string that ended before its end: its wait ran out, a byte that cannot be in
    // it came, or (a string) it grew too long. The fields hold what had come.
    bool cut_off = false;
    std::string bytes;  // the bytes the token was made of, as they came
    bool operator==(const TerminalToken&) const = default;
};

class TerminalTokenizer {
public:
    // How long an open sequence waits for the rest before it is settled as it stands. Shorter
    // than the 50 ms in which a lone Esc must arrive, to leave room for waking up and drawing.
    static constexpr std::int64_t kEscapeWaitMs = 40;
    // Parameter bytes kept of one sequence: enough for any reply a terminal sends.
    static constexpr std::size_t kMaxParameterBytes = 256;
    // A string longer than this is no reply: it is cut off, and what follows is read afresh.
    static constexpr std::size_t kMaxStringBytes = 4096;

    // Splits bytes read at now_ms and appends the tokens they complete to `out`. A sequence
    // still waiting from an earlier read is settled first, by the time that has passed.
    void feed(std::string_view bytes, std::int64_t now_ms, std::vector<TerminalToken>& out);

    // Settles a sequence whose wait has run out by now_ms.
    void expire(std::int64_t now_ms, std::vector<TerminalToken>& out);

    // When expire() next has something to settle; nothing while no sequence is open.
    std::optional<std::int64_t> deadline_ms() const;

private:
    enum class State {
        kGround,        // between tokens
        kEscape,        // after Esc
        kCsi,           // after Esc [
        kLinuxCsi,      // after Esc [ [: one byte follows
        kSs3,           // after Esc O
        kString,        // inside a string
        kStringEscape,  // after Esc inside a string: its end, or the start of what follows
        kUtf8,          // inside a multi-byte character
    };

    void take(std::uint8_t byte, std::vector<TerminalToken>& out);
    void take_ground(std::uint8_t byte, std::vector<TerminalToken>& out);
    void take_escape(std::uint8_t byte, std::vector<TerminalToken>& out);
    void take_csi(std::uint8_t byte, std::vector<TerminalToken>& out);
    void take_linux_csi(std::uint8_t byte, std::vector<TerminalToken>& out);
    void take_ss3(std::uint8_t byte, std::vector<TerminalToken>& out);
    void take_string(std::uint8_t byte, std::vector<TerminalToken>& out);
    void take_string_escape(std::uint8_t byte, std::vector<TerminalToken>& out);
    void take_utf8(std::uint8_t byte, std::vector<TerminalToken>& out);
    void add_parameter(std::uint8_t byte);

    // Starts a token whose first byte is `byte`, read at `at_ms`.
    void open(State state, std::uint8_t byte, std::int64_t at_ms);
    // Ends the open token as `kind` and appends it to `out`; back between tokens.
    void close(TokenKind kind, std::vector<TerminalToken>& out);
    // Ends the open sequence or string, cut off, and appends it to `out`.
    void cut_off(std::vector<TerminalToken>& out);
    // Appends a token of one byte to `out`.
    static void single(TokenKind kind, std::uint8_t byte, std::vector<TerminalToken>& out);

    State state_ = State::kGround;
    std::int64_t read_at_ms_ = 0;           // when the bytes being split were read
    std::int64_t sequence_start_ms_ = 0;    // when the open token began
    std::int64_t string_escape_at_ms_ = 0;  // when the Esc inside a string came
    TerminalToken open_;                    // the token being gathered
    Utf8Decoder utf8_;
};

}  // namespace vortlen
