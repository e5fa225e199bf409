// The terminal's bytes decoded into PC keys, and the ASCII stand-ins of a terminal without Unicode.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "console/cp437.h"
#include "console/utf8.h"
#include "host/cells/ascii_stand_in.h"
#include "host/cells/cells.h"
#include "host/terminal/key_decoder.h"

namespace vortlen {
namespace {

TerminalInput ch(std::uint8_t code) { return TerminalInput{InputKind::kKey, Key::character(code)}; }
TerminalInput ext(std::uint8_t scan) { return TerminalInput{InputKind::kKey, Key::extended(scan)}; }
const TerminalInput kBreak{InputKind::kBreakKey, Key{}};

struct Read {
    std::string bytes;
    std::int64_t at_ms = 0;
};

struct DecodeCase {
    const char* name;
    std::vector<Read> reads;
    std::int64_t settled_at_ms;  // expire() is called at this time after the reads
    std::vector<TerminalInput> expected;
};

std::string describe(const std::vector<TerminalInput>& inputs) {
    std::string text;
    for (const TerminalInput& input : inputs) {
        if (input.kind == InputKind::kBreakKey) {
            text += "[break]";
        } else if (input.key.code != 0) {
            text += "[" + std::to_string(input.key.code) + "]";
        } else {
            text += "[0 " + std::to_string(input.key.scan) + "]";
        }
    }
    return text;
}

class KeyDecoderTable : public testing::TestWithParam<DecodeCase> {};

TEST_P(KeyDecoderTable, DecodesBytesIntoKeys) {
    const DecodeCase& c = GetParam();
    KeyDecoder decoder;
    std::vector<TerminalInput> out;
    for (const Read& read : c.reads) decoder.feed(read.bytes, read.at_ms, out);
    decoder.expire(c.settled_at_ms, out);
    EXPECT_EQ(describe(out), describe(c.expected));
}

// Every case settles 50 ms after its last read unless it says otherwise: a lone Esc must have
// arrived by then.
const DecodeCase kCases[] = {
    // Characters
    {"letter", {{"a"}}, 50, {ch('a')}},
    {"capital_and_digit", {{"Z7"}}, 50, {ch('Z'), ch('7')}},
    {"enter", {{"\r"}}, 50, {ch(13)}},
    {"tab", {{"\t"}}, 50, {ch(9)}},
    {"backspace_as_del", {{"\x7f"}}, 50, {ch(8)}},
    {"backspace_as_ctrl_h", {{"\x08"}}, 50, {ch(8)}},
    {"ctrl_a_and_ctrl_z", {{"\x01\x1a"}}, 50, {ch(1), ch(26)}},
    {"ctrl_c_is_the_break_key", {{"\x03"}}, 50, {kBreak}},
    {"ctrl_space_gives_nothing", {{std::string(1, '\0')}}, 50, {}},
    {"utf8_e_acute", {{"\xc3\xa9"}}, 50, {ch(130)}},
    {"utf8_full_block", {{"\xe2\x96\x88"}}, 50, {ch(219)}},
    {"utf8_split_across_reads", {{"\xc3", 0}, {"\xa9", 5}}, 55, {ch(130)}},
    {"outside_code_page_dropped", {{"\xe2\x82\xac"}}, 50, {}},  // the euro sign
    {"emoji_dropped", {{"\xf0\x9f\x98\x80x"}}, 50, {ch('x')}},
    {"cut_off_character_dropped",
     {{"\xc3"
       "a"}},
     50,
     {ch('a')}},
    {"unfinished_character_dropped", {{"\xe2\x96"}}, 50, {}},
    {"stray_bytes_dropped",
     {{"\xff\x80"
       "b"}},
     50,
     {ch('b')}},
    {"overlong_forms_dropped", {{"\xc0\x80\xe0\x80\x80"}}, 50, {}},
    {"surrogate_dropped", {{"\xed\xa0\x80"}}, 50, {}},

    // Esc on its own, and the time that decides it
    {"lone_esc_after_50_ms", {{"\x1b", 0}}, 50, {ch(27)}},
    {"esc_still_waiting_at_30_ms", {{"\x1b", 0}}, 30, {}},
    {"esc_then_letter_much_later", {{"\x1b", 0}, {"a", 100}}, 150, {ch(27), ch('a')}},
    {"esc_then_letter_at_once_is_alt", {{"\x1b", 0}, {"a", 20}}, 70, {ext(30)}},
    {"two_escs", {{"\x1b\x1b", 0}}, 50, {ch(27), ch(27)}},
    {"esc_then_blank", {{"\x1b "}}, 50, {ch(27), ch(' ')}},
    {"esc_bracket_alone", {{"\x1b[", 0}}, 50, {ch(27), ch('[')}},

    // Alt
    {"alt_a",
     {{"\x1b"
       "a"}},
     50,
     {ext(30)}},
    {"alt_shift_a",
     {{"\x1b"
       "A"}},
     50,
     {ext(30)}},
    {"alt_q_and_alt_z", {{"\x1bq\x1bz"}}, 50, {ext(16), ext(44)}},
    {"alt_o_alone", {{"\x1bO", 0}}, 50, {ext(24)}},
    {"alt_1_and_alt_0",
     {{"\x1b"
       "1\x1b"
       "0"}},
     50,
     {ext(120), ext(129)}},
    {"alt_backspace", {{"\x1b\x7f"}}, 50, {ext(14)}},

    // Cursor keys, in normal and in application mode
    {"up", {{"\x1b[A"}}, 50, {ext(72)}},
    {"down", {{"\x1b[B"}}, 50, {ext(80)}},
    {"right", {{"\x1b[C"}}, 50, {ext(77)}},
    {"left", {{"\x1b[D"}}, 50, {ext(75)}},
    {"home_and_end", {{"\x1b[H\x1b[F"}}, 50, {ext(71), ext(79)}},
    {"application_up", {{"\x1bOA"}}, 50, {ext(72)}},
    {"application_home_end", {{"\x1bOH\x1bOF"}}, 50, {ext(71), ext(79)}},
    {"ctrl_up_read_as_up", {{"\x1b[1;5A"}}, 50, {ext(72)}},
    {"sequence_split_across_reads", {{"\x1b[", 0}, {"A", 10}}, 60, {ext(72)}},
    {"keys_around_a_sequence", {{"ab\x1b[Bc"}}, 50, {ch('a'), ch('b'), ext(80), ch('c')}},

    // The editing block
    {"home_1", {{"\x1b[1~"}}, 50, {ext(71)}},
    {"insert", {{"\x1b[2~"}}, 50, {ext(82)}},
    {"delete", {{"\x1b[3~"}}, 50, {ext(83)}},
    {"end_4", {{"\x1b[4~"}}, 50, {ext(79)}},
    {"page_up", {{"\x1b[5~"}}, 50, {ext(73)}},
    {"page_down", {{"\x1b[6~"}}, 50, {ext(81)}},
    {"home_7_end_8", {{"\x1b[7~\x1b[8~"}}, 50, {ext(71), ext(79)}},
    {"shift_delete_read_as_delete", {{"\x1b[3;2~"}}, 50, {ext(83)}},

    // Function keys
    {"f1_ss3", {{"\x1bOP"}}, 50, {ext(59)}},
    {"f2_f3_f4_ss3", {{"\x1bOQ\x1bOR\x1bOS"}}, 50, {ext(60), ext(61), ext(62)}},
    {"f1_to_f5_vt220",
     {{"\x1b[11~\x1b[12~\x1b[13~\x1b[14~\x1b[15~"}},
     50,
     {ext(59), ext(60), ext(61), ext(62), ext(63)}},
    {"f6_to_f10",
     {{"\x1b[17~\x1b[18~\x1b[19~\x1b[20~\x1b[21~"}},
     50,
     {ext(64), ext(65), ext(66), ext(67), ext(68)}},
    {"f11", {{"\x1b[23~"}}, 50, {ext(133)}},
    {"f12", {{"\x1b[24~"}}, 50, {ext(134)}},
    {"f1_to_f5_linux_console",
     {{"\x1b[[A\x1b[[B\x1b[[C\x1b[[D\x1b[[E"}},
     50,
     {ext(59), ext(60), ext(61), ext(62), ext(63)}},
    {"shift_f1_read_as_f1", {{"\x1b[1;2P"}}, 50, {ext(59)}},
    {"shift_tab", {{"\x1b[Z"}}, 50, {ext(15)}},
    {"keypad_enter", {{"\x1bOM"}}, 50, {ch(13)}},

    // What is no key
    {"unknown_number_dropped", {{"\x1b[99~x"}}, 50, {ch('x')}},
    {"mouse_report_dropped", {{"\x1b[<0;10;5M"}}, 50, {}},
    {"unfinished_sequence_dropped", {{"\x1b[12", 0}}, 50, {}},
    {"unfinished_application_key_dropped", {{"\x1bO5", 0}}, 50, {}},
    {"overlong_sequence_dropped", {{"\x1b[11111111111111111111~y"}}, 50, {ch('y')}},
    {"control_byte_cuts_a_sequence", {{"\x1b[1\r"}}, 50, {ch(13)}},
    // A terminal's late answer to the graphics query at start, even split between reads.
    {"graphics_reply_dropped", {{"a\x1b_Gi=31;OK\x1b\\b"}}, 50, {ch('a'), ch('b')}},
    {"graphics_reply_split", {{"\x1b_Gi=31;", 0}, {"OK\x1b", 1}, {"\\c", 2}}, 50, {ch('c')}},
    {"reply_cut_by_an_esc_leaves_the_keys", {{"\x1b_Gi=31\x1bx"}}, 50, {ext(45)}},
    {"other_replies_dropped", {{"\x1b]11;rgb:0/0/0\a\x1bP>|term\x1b\\d"}}, 50, {ch('d')}},
    {"long_first_number_is_no_fault",
     {{"\x1b[99999999999999A\x1b[99999999999999~"}},
     50,
     {ext(72)}},

    // Alt with the bytes that open strings: the key once the wait has run out or an Esc follows
    {"alt_shift_p", {{"\x1bP", 0}}, 50, {ext(25)}},
    {"alt_shift_p_repeated", {{"\x1bP\x1bP", 0}}, 50, {ext(25), ext(25)}},
    {"alt_bracket", {{"\x1b]", 0}}, 50, {ch(27), ch(']')}},
    {"alt_underscore", {{"\x1b_", 0}}, 50, {ch(27), ch('_')}},
    {"esc_bracket_then_enter", {{"\x1b[\r"}}, 50, {ch(27), ch('['), ch(13)}},
};

INSTANTIATE_TEST_SUITE_P(Bytes, KeyDecoderTable, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<DecodeCase>& param_info) {
                             return std::string(param_info.param.name);
                         });

TEST(KeyDecoder, LoneEscDeadlineFallsWithin50Ms) {
    KeyDecoder decoder;
    std::vector<TerminalInput> out;
    EXPECT_FALSE(decoder.deadline_ms().has_value());
    decoder.feed("\x1b", 1000, out);
    ASSERT_TRUE(decoder.deadline_ms().has_value());
    EXPECT_GT(*decoder.deadline_ms(), 1000);
    EXPECT_LE(*decoder.deadline_ms(), 1050);
    decoder.expire(*decoder.deadline_ms() - 1, out);
    EXPECT_TRUE(out.empty());
    decoder.expire(*decoder.deadline_ms(), out);
    EXPECT_EQ(describe(out), describe({ch(27)}));
    EXPECT_FALSE(decoder.deadline_ms().has_value());
}

TEST(KeyDecoder, SecondEscStartsItsOwnWait) {
    KeyDecoder decoder;
    std::vector<TerminalInput> out;
    decoder.feed("\x1b", 0, out);
    decoder.feed("\x1b", 30, out);  // the first was a key; the second waits from 30 ms
    EXPECT_EQ(describe(out), describe({ch(27)}));
    ASSERT_TRUE(decoder.deadline_ms().has_value());
    EXPECT_GE(*decoder.deadline_ms(), 60);
}

TEST(KeyDecoder, EveryCodePageCharacterTypedGivesItsCode) {
    // A terminal sends a character as its UTF-8 form: each of codes 1 to 254 comes back as itself,
    // the symbols of the control codes included (a typed heart is code 3, not the break key).
    for (int code = 1; code < 255; ++code) {
        std::string bytes;
        append_utf8(bytes, cp437_to_unicode(static_cast<std::uint8_t>(code)));
        if (code < 0x20 || code == 0x7F) {
            ASSERT_GT(bytes.size(), 1u) << "code " << code;
        }
        KeyDecoder decoder;
        std::vector<TerminalInput> out;
        decoder.feed(bytes, 0, out);
        EXPECT_EQ(describe(out), describe({ch(static_cast<std::uint8_t>(code))}))
            << "code " << code;
    }
}

struct StandInCase {
    char32_t shown;
    char expected;
};

TEST(AsciiStandIn, Table) {
    const StandInCase cases[] = {
        {U'A', 'A'},      {U'~', '~'},      {U' ', ' '},          {U'\u00A0', ' '},
        {U'─', '-'},      {U'═', '-'},      {U'│', '|'},          {U'║', '|'},
        {U'┌', '+'},      {U'┘', '+'},      {U'╔', '+'},          {U'┼', '+'},
        {U'█', '#'},      {U'▌', '#'},      {U'▐', '#'},          {U'▀', '#'},
        {U'░', '#'},      {U'■', '#'},      {U'\U0001FB00', '#'}, {U'\U0001FB3B', '#'},
        {U'\u2801', '#'}, {U'\u28FF', '#'}, {U'\u2800', ' '},     {U'é', '?'},
        {U'☺', '?'},      {U'π', '?'},      {U'⌂', '?'},          {U'\U0001FB3C', '?'},
    };
    for (const StandInCase& c : cases) {
        EXPECT_EQ(ascii_stand_in(c.shown), c.expected)
            << "U+" << std::hex << static_cast<int>(c.shown);
    }
}

TEST(AsciiStandIn, EveryCodePageCharacterBecomesPrintableAscii) {
    for (int code = 0; code < 256; ++code) {
        const char stand_in = ascii_stand_in(cp437_to_unicode(static_cast<std::uint8_t>(code)));
        EXPECT_TRUE(stand_in >= 0x20 && stand_in <= 0x7E) << "code " << code;
    }
}

}  // namespace
}  // namespace vortlen
