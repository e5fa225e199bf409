// The terminal's bytes split into tokens: characters, control bytes, Esc with a byte, CSI, SS3,
// and the strings of OSC, DCS and APC, each with the bytes it was made of.
#include "host/terminal/terminal_tokenizer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace vortlen {
namespace {

// Turns a token into a short text, so that a failed comparison of two token lists prints something
// readable. Characters, control bytes, Esc tokens and malformed bytes return from inside the
// switch; CSI, SS3 and strings break out of it to have their flags added below. The expected lists
// in the cases depend on these exact spellings.
std::string describe(const TerminalToken& token) {
    char buffer[32];
    std::string text;
    switch (token.kind) {
        case TokenKind::kCharacter:
            std::snprintf(buffer, sizeof buffer, "U+%04X", static_cast<unsigned>(token.code));
            return buffer;
        case TokenKind::kControl:
            std::snprintf(buffer, sizeof buffer, "ctrl %02X", static_cast<unsigned>(token.code));
            return buffer;
        case TokenKind::kEscape:
            // Code 0 stands for an Esc with no byte joined to it. It can't be confused with Esc
            // and NUL, since the cases expect those as two tokens, "esc" and "ctrl 00".
            if (token.code == 0) return "esc";
            std::snprintf(buffer, sizeof buffer, "esc %02X", static_cast<unsigned>(token.code));
            return buffer;
        case TokenKind::kMalformed:
            // Only the number of bytes is shown; which bytes they were is checked by the joined
            // comparison in SplitsTheBytes.
            return "bad " + std::to_string(token.bytes.size());
        case TokenKind::kCsi:
        case TokenKind::kSs3:
            text = token.kind == TokenKind::kCsi ? "csi(" : "ss3(";
            // A zero prefix or final byte means there was none, and is left out so that no NUL
            // gets into the text. The bars stay, which keeps the fields apart: Esc [ ? 62 ; c
            // reads "csi(?|62;|c)", and a sequence cut after its 1 reads "csi(|1|) cut".
            if (token.prefix != 0) text += token.prefix;
            text += "|" + token.parameters + "|";
            if (token.final_byte != 0) text += token.final_byte;
            text += ")";
            break;
        case TokenKind::kString:
            text = std::string("string(") + token.introducer + "|" + token.parameters + ")";
            break;
    }
    if (token.overlong) text += " overlong";
    if (token.cut_off) text += " cut";
    return text;
}

// What one call of feed() is given, and the clock at that call. A case that leaves out the time
// reads at 0.
struct Read {
    std::string bytes;
    std::int64_t at_ms = 0;
};

struct TokenCase {
    // Becomes the end of the test's name, so it must be unique and hold only letters, digits and
    // underscores.
    const char* name;
    std::vector<Read> reads;
    std::int64_t settled_at_ms;  // expire() is called at this time after the reads
    // Expected tokens, in the spelling of describe().
    std::vector<std::string> tokens;
};

class TerminalTokens : public testing::TestWithParam<TokenCase> {};

TEST_P(TerminalTokens, SplitsTheBytes) {
    const TokenCase& c = GetParam();
    TerminalTokenizer tokenizer;
    std::vector<TerminalToken> tokens;
    std::string sent;
    // One tokenizer takes all the reads, so a sequence begun in one can be finished, or cut by
    // time, in a later one.
    for (const Read& read : c.reads) {
        tokenizer.feed(read.bytes, read.at_ms, tokens);
        sent += read.bytes;
    }
    tokenizer.expire(c.settled_at_ms, tokens);
    std::vector<std::string> described;
    std::string joined;
    for (const TerminalToken& token : tokens) {
        described.push_back(describe(token));
        joined += token.bytes;
    }
    EXPECT_EQ(described, c.tokens);
    // A deadline still set means that bytes are held back. In esc_still_waiting, the Esc read at 0
    // is still held at 39, so the joined bytes are empty while one byte was sent.
    if (!tokenizer.deadline_ms()) {
        EXPECT_EQ(joined, sent);  // once all is settled, every byte is in one token, in order
    }
}

// Some literals are split, as in "\xc3" "a", because a hex escape would otherwise take the
// following a as another digit. The one with a NUL inside is given its length, 5, or it would end
// there. In the cases cut by time with a second read, that read comes 40 ms or more after the
// opening Esc, so feed() itself must settle the old sequence before it takes the new bytes.
const TokenCase kCases[] = {
    // Characters and control bytes
    {"ascii_and_utf8", {{"a\xc3\xa9\xe2\x96\x88"}}, 50, {"U+0061", "U+00E9", "U+2588"}},
    {"controls", {{"\r\t\x7f\x03"}}, 50, {"ctrl 0D", "ctrl 09", "ctrl 7F", "ctrl 03"}},
    {"utf8_split_across_reads", {{"\xe2\x96", 0}, {"\x88", 5}}, 55, {"U+2588"}},
    {"cut_off_character",
     {{"\xc3"
       "a"}},
     50,
     {"bad 1", "U+0061"}},
    {"character_left_unfinished", {{"\xe2\x96", 0}}, 50, {"bad 2"}},
    {"overlong_and_stray", {{"\xc0\x80\xbf"}}, 50, {"bad 1", "bad 1", "bad 1"}},

    // Esc, and the time that decides it
    {"esc_alone_after_its_wait", {{"\x1b", 0}}, 40, {"esc"}},
    {"esc_still_waiting", {{"\x1b", 0}}, 39, {}},
    {"esc_with_a_letter",
     {{"\x1b"
       "a"}},
     50,
     {"esc 61"}},
    {"esc_with_a_control_byte", {{"\x1b\x7f\x1b\x08"}}, 50, {"esc 7F", "esc 08"}},
    {"two_escs", {{"\x1b\x1b", 0}}, 50, {"esc", "esc"}},
    {"esc_before_nul_and_utf8",
     {{std::string("\x1b\0\x1b\xc3\xa9", 5)}},
     50,
     {"esc", "ctrl 00", "esc", "U+00E9"}},

    // CSI and SS3
    {"csi_with_parameters", {{"\x1b[1;5A\x1b[3~"}}, 50, {"csi(|1;5|A)", "csi(|3|~)"}},
    {"csi_with_a_private_prefix",
     {{"\x1b[?62;c\x1b[<0;10;5M"}},
     50,
     {"csi(?|62;|c)", "csi(<|0;10;5|M)"}},
    {"linux_console_function_key", {{"\x1b[[A\x1b[[E"}}, 50, {"csi([||A)", "csi([||E)"}},
    {"csi_split_across_reads", {{"\x1b[1", 0}, {"5~", 30}}, 70, {"csi(|15|~)"}},
    {"csi_cut_by_a_control_byte", {{"\x1b[1\r"}}, 50, {"csi(|1|) cut", "ctrl 0D"}},
    {"csi_cut_by_time", {{"\x1b[12", 0}, {"~", 40}}, 80, {"csi(|12|) cut", "U+007E"}},
    {"csi_alone", {{"\x1b[", 0}}, 50, {"csi(||) cut"}},
    {"ss3_with_a_modifier", {{"\x1bOA\x1bO5P"}}, 50, {"ss3(||A)", "ss3(|5|P)"}},
    {"ss3_alone", {{"\x1bO", 0}}, 50, {"ss3(||) cut"}},

    // Strings: ended by ST (Esc \), an OSC also by BEL
    {"apc", {{"\x1b_Gi=31;OK\x1b\\"}}, 50, {"string(_|Gi=31;OK)"}},
    {"apc_split_across_reads",
     {{"\x1b_Gi=31;", 0}, {"OK\x1b", 1}, {"\\c", 2}},
     50,
     {"string(_|Gi=31;OK)", "U+0063"}},
    {"osc_ended_by_bel", {{"\x1b]11;rgb:0/0/0\a"}}, 50, {"string(]|11;rgb:0/0/0)"}},
    {"dcs", {{"\x1bP>|term 1\x1b\\"}}, 50, {"string(P|>|term 1)"}},
    {"string_cut_by_an_esc", {{"\x1bPab\x1bx"}}, 50, {"string(P|ab) cut", "esc 78"}},
    {"string_alone_cut_by_an_esc", {{"\x1bP\x1bP", 0}}, 50, {"string(P|) cut", "string(P|) cut"}},
    {"string_cut_by_time_after_an_esc", {{"\x1b_ab\x1b", 0}}, 50, {"string(_|ab) cut", "esc"}},
    {"string_cut_by_time", {{"\x1b_ab", 0}, {"c", 45}}, 90, {"string(_|ab) cut", "U+0063"}},
};

INSTANTIATE_TEST_SUITE_P(Bytes, TerminalTokens, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<TokenCase>& param_info) {
                             return std::string(param_info.param.name);
                         });

TEST(TerminalTokenizer, TheWaitRunsFromTheEscThatOpenedTheSequence) {
    TerminalTokenizer tokenizer;
    std::vector<TerminalToken> tokens;
    tokenizer.feed("\x1b[", 100, tokens);
    tokenizer.feed("1", 130, tokens);  // the wait does not start again
    // The Esc came at 100 and the wait is 40 ms, hence 140; a wait restarted by the "1" would give
    // 170.
    EXPECT_EQ(tokenizer.deadline_ms(), 140);
    // At 135 the old deadline has not passed, so it is the Esc that cuts the sequence and not the
    // time. The new deadline is 135 + 40 = 175.
    tokenizer.feed("\x1b", 135, tokens);  // cuts the sequence; the new Esc waits from now
    ASSERT_EQ(tokens.size(), 1u);
    EXPECT_EQ(describe(tokens[0]), "csi(|1|) cut");
    EXPECT_EQ(tokenizer.deadline_ms(), 175);
}

TEST(TerminalTokenizer, KeepsALimitedPartOfWhatIsTooLong) {
    TerminalTokenizer tokenizer;
    std::vector<TerminalToken> tokens;
    // Ten digits more than are kept. The sequence still runs on to its "~", so it counts as
    // overlong but not as cut off.
    const std::string digits(TerminalTokenizer::kMaxParameterBytes + 10, '1');
    tokenizer.feed("\x1b[" + digits + "~", 0, tokens);
    ASSERT_EQ(tokens.size(), 1u);
    EXPECT_TRUE(tokens[0].overlong);
    EXPECT_FALSE(tokens[0].cut_off);
    EXPECT_EQ(tokens[0].parameters.size(), TerminalTokenizer::kMaxParameterBytes);
    // The token's bytes are not shortened as its parameters are: all the digits, plus Esc, "[" and
    // "~".
    EXPECT_EQ(tokens[0].bytes.size(), digits.size() + 3);

    // A string that outgrows any reply is cut off; what follows is read afresh.
    tokens.clear();
    // One byte over the limit. That last x yields no token of its own, so three tokens are
    // expected: the cut string, a and b.
    const std::string body(TerminalTokenizer::kMaxStringBytes + 1, 'x');
    tokenizer.feed("\x1b_" + body + "ab", 0, tokens);
    ASSERT_EQ(tokens.size(), 3u);
    EXPECT_TRUE(tokens[0].cut_off);
    EXPECT_EQ(tokens[0].parameters.size(), TerminalTokenizer::kMaxStringBytes);
    EXPECT_EQ(describe(tokens[1]), "U+0061");
    EXPECT_EQ(describe(tokens[2]), "U+0062");
}

}  // namespace
}  // namespace vortlen
