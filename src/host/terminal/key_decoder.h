// Turns the bytes a terminal sends into the keys of the PC keyboard: characters as their code
// page 437 code, keys without a character as 0 and a scan code. The terminal's tokens, looked up
// in a table of the sequences that terminals send for each key. Pure: the time of each read is
// passed in, so the lone-Esc rule can be tested without a terminal or a clock.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "console/key.h"
#include "host/terminal/terminal_tokenizer.h"

namespace vortlen {

enum class InputKind {
    kKey,       // a key for the type-ahead queue
    kBreakKey,  // Ctrl-C: the break key, which ends the program
};

struct TerminalInput {
    InputKind kind = InputKind::kKey;
    Key key{};
    bool operator==(const TerminalInput&) const = default;
};

class KeyDecoder {
public:
    // How long an Esc waits for the rest of a sequence before it counts as the Esc key.
    static constexpr std::int64_t kEscapeWaitMs = TerminalTokenizer::kEscapeWaitMs;

    // Decodes bytes read at now_ms and appends the inputs they complete to `out`. An Esc still
    // waiting from an earlier read is settled first, by the time that has passed.
    void feed(std::string_view bytes, std::int64_t now_ms, std::vector<TerminalInput>& out);

    // Settles a sequence whose wait has run out by now_ms (a lone Esc becomes the Esc key).
    void expire(std::int64_t now_ms, std::vector<TerminalInput>& out);

    // When expire() next has something to settle; nothing while no sequence is open.
    std::optional<std::int64_t> deadline_ms() const { return tokenizer_.deadline_ms(); }

private:
    // The keys of the tokens gathered, appended to `out`.
    void decode_tokens(std::vector<TerminalInput>& out);

    TerminalTokenizer tokenizer_;
    std::vector<TerminalToken> tokens_;  // kept to spare an allocation a read
};

}  // namespace vortlen
