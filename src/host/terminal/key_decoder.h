// Turns the bytes a terminal sends into the keys of the PC keyboard: characters as their code
// page 437 code, keys without a character as 0 and a scan code. A pure state machine: the time of
// each read is passed in, so the lone-Esc rule can be tested without a terminal or a clock.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "console/key.h"

namespace vortlen {

enum class InputKind {
    key,        // a key for the type-ahead queue
    break_key,  // Ctrl-C: the break key, which ends the program
};

struct TerminalInput {
    InputKind kind = InputKind::key;
    Key key{};
    bool operator==(const TerminalInput&) const = default;
};

class KeyDecoder {
public:
    // How long an Esc waits for the rest of a sequence before it counts as the Esc key. Shorter
    // than the 50 ms in which a lone Esc must arrive, to leave room for waking up and drawing.
    static constexpr std::int64_t kEscapeWaitMs = 40;

    // Decodes bytes read at now_ms and appends the inputs they complete to `out`. An Esc still
    // waiting from an earlier read is settled first, by the time that has passed.
    void feed(std::string_view bytes, std::int64_t now_ms, std::vector<TerminalInput>& out);

    // Settles a sequence whose wait has run out by now_ms (a lone Esc becomes the Esc key).
    void expire(std::int64_t now_ms, std::vector<TerminalInput>& out);

    // When expire() next has something to settle; nothing while no sequence is open.
    std::optional<std::int64_t> deadline_ms() const;

private:
    enum class State {
        ground,          // between keys
        escape,          // after Esc
        csi,             // after Esc [
        linux_function,  // after Esc [ [ (the Linux console's F1..F5)
        ss3,             // after Esc O
        utf8,            // inside a multi-byte character
        reply,           // inside Esc _ ... Esc \, a terminal's reply (kitty graphics)
        reply_escape,    // after Esc inside such a reply
    };

    void take(std::uint8_t byte, std::vector<TerminalInput>& out);
    void take_ground(std::uint8_t byte, std::vector<TerminalInput>& out);
    void take_escape(std::uint8_t byte, std::vector<TerminalInput>& out);
    void take_csi(std::uint8_t byte, std::vector<TerminalInput>& out);
    void take_linux_function(std::uint8_t byte, std::vector<TerminalInput>& out);
    void take_ss3(std::uint8_t byte, std::vector<TerminalInput>& out);
    void take_utf8(std::uint8_t byte, std::vector<TerminalInput>& out);
    void take_reply(std::uint8_t byte);
    void start_utf8(std::uint8_t lead);
    void finish_csi(std::uint8_t final_byte, std::vector<TerminalInput>& out);
    void reset() { state_ = State::ground; }

    State state_ = State::ground;
    std::int64_t read_at_ms_ = 0;         // when the bytes being decoded were read
    std::int64_t sequence_start_ms_ = 0;  // when the open sequence began
    // Parameter and intermediate bytes of an open Esc [ sequence ("15", "1;5").
    std::string parameters_;
    char32_t code_point_ = 0;
    int continuation_bytes_left_ = 0;
    char32_t smallest_code_point_ = 0;  // rejects overlong forms
    std::size_t reply_bytes_ = 0;       // of the open reply
};

}  // namespace vortlen
