// Runs arbitrary terminal bytes, read at arbitrary times, through the key decoder and through the
// tokenizer beneath it. Must hold for every input: nothing crashes; every key is a character
// (code 1..255) or a key without one (code 0 and a scan code); every token is well formed, and
// the tokens hold every byte once, in order; a waiting sequence is settled once its deadline has
// come; and, while no time passes, how the bytes are split between reads changes nothing.
//
// Input: a series of reads, each a header byte and up to 15 bytes: the low four bits of the
// header are the number of bytes that follow, the high four bits the time since the last read
// in steps of 10 ms (0 to 150 ms, either side of the Esc wait).
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "console/utf8.h"
#include "host/terminal/key_decoder.h"
#include "host/terminal/terminal_tokenizer.h"

namespace {

using vortlen::InputKind;
using vortlen::KeyDecoder;
using vortlen::TerminalInput;
using vortlen::TerminalToken;
using vortlen::TerminalTokenizer;
using vortlen::TokenKind;

void require(bool condition) {
    if (!condition) __builtin_trap();
}

struct Read {
    std::string_view bytes;
    std::int64_t at_ms = 0;
};

std::vector<Read> split_reads(const std::uint8_t* data, std::size_t size) {
    std::vector<Read> reads;
    std::int64_t now_ms = 0;
    std::size_t i = 0;
    while (i < size) {
        const std::uint8_t header = data[i++];
        const std::size_t length = std::min<std::size_t>(header & 0x0Fu, size - i);
        now_ms += (header >> 4) * 10;
        reads.push_back(
            {std::string_view(reinterpret_cast<const char*>(data + i), length), now_ms});
        i += length;
    }
    return reads;
}

void check_inputs(const std::vector<TerminalInput>& inputs) {
    for (const TerminalInput& input : inputs) {
        if (input.kind == InputKind::kBreakKey) continue;
        require((input.key.code != 0) != (input.key.scan != 0));
    }
}

// The reads at their times: every input well formed, and the deadline kept.
void check_timed(const std::vector<Read>& reads) {
    KeyDecoder decoder;
    std::vector<TerminalInput> out;
    for (const Read& read : reads) {
        decoder.feed(read.bytes, read.at_ms, out);
        if (const auto deadline = decoder.deadline_ms()) {
            require(*deadline > read.at_ms && *deadline <= read.at_ms + KeyDecoder::kEscapeWaitMs);
            decoder.expire(*deadline - 1, out);
            require(decoder.deadline_ms() == deadline);
            if (read.bytes.size() % 2 == 0) {  // settle half of the waits, leave the rest open
                decoder.expire(*deadline, out);
                require(!decoder.deadline_ms().has_value());
            }
        }
    }
    check_inputs(out);
}

// The same bytes, all at one time, through a decoder or a tokenizer: read by read, and in one
// read, give the same; what they gave in one read, settled.
template <typename Splitter, typename Item>
std::vector<Item> same_however_split(const std::vector<Read>& reads) {
    Splitter by_reads;
    Splitter at_once;
    std::vector<Item> split_out;
    std::vector<Item> whole_out;
    std::string whole;
    for (const Read& read : reads) {
        by_reads.feed(read.bytes, 0, split_out);
        whole.append(read.bytes);
    }
    at_once.feed(whole, 0, whole_out);
    require(split_out == whole_out);
    require(by_reads.deadline_ms() == at_once.deadline_ms());
    by_reads.expire(Splitter::kEscapeWaitMs, split_out);
    at_once.expire(Splitter::kEscapeWaitMs, whole_out);
    require(split_out == whole_out);
    return whole_out;
}

bool starts_with(const std::string& bytes, std::string_view start) {
    return bytes.compare(0, start.size(), start) == 0;
}

void check_token(const TerminalToken& token) {
    require(!token.bytes.empty());
    const auto first = static_cast<std::uint8_t>(token.bytes[0]);
    switch (token.kind) {
        case TokenKind::kCharacter: {
            require(token.code >= 0x20 && token.code != 0x7F && token.code <= 0x10FFFF);
            require(token.code < 0xD800 || token.code > 0xDFFF);
            std::string encoded;
            vortlen::append_utf8(encoded, token.code);
            require(encoded == token.bytes);
            break;
        }
        case TokenKind::kControl:
            require(token.bytes.size() == 1 && token.code == first);
            require((first < 0x20 && first != 0x1B) || first == 0x7F);
            break;
        case TokenKind::kEscape:
            require(first == 0x1B);
            require(token.code == 0 ? token.bytes.size() == 1
                                    : token.bytes.size() == 2 &&
                                          static_cast<std::uint8_t>(token.bytes[1]) == token.code);
            break;
        case TokenKind::kCsi:
            require(starts_with(token.bytes, "\x1b["));
            require(token.parameters.size() <= TerminalTokenizer::kMaxParameterBytes);
            if (!token.cut_off) require(token.bytes.back() == token.final_byte);
            break;
        case TokenKind::kSs3:
            require(starts_with(token.bytes, "\x1bO"));
            for (const char c : token.parameters) require(c >= '0' && c <= '9');
            if (!token.cut_off) require(token.bytes.back() == token.final_byte);
            break;
        case TokenKind::kString:
            require(first == 0x1B && token.bytes.size() >= 2 && token.bytes[1] == token.introducer);
            require(token.parameters.size() <= TerminalTokenizer::kMaxStringBytes);
            if (!token.cut_off) {
                require(token.bytes.ends_with("\x1b\\") ||
                        (token.introducer == ']' && token.bytes.back() == '\a'));
            }
            break;
        case TokenKind::kMalformed:
            require(first >= 0x80);
            break;
    }
}

// The tokens of the reads at their times: well formed, and together every byte once, in order.
void check_tokens_timed(const std::vector<Read>& reads) {
    TerminalTokenizer tokenizer;
    std::vector<TerminalToken> tokens;
    std::string sent;
    for (const Read& read : reads) {
        tokenizer.feed(read.bytes, read.at_ms, tokens);
        sent.append(read.bytes);
    }
    if (const auto deadline = tokenizer.deadline_ms()) tokenizer.expire(*deadline, tokens);
    require(!tokenizer.deadline_ms().has_value());
    std::string joined;
    for (const TerminalToken& token : tokens) {
        check_token(token);
        joined += token.bytes;
    }
    require(joined == sent);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::vector<Read> reads = split_reads(data, size);
    check_timed(reads);
    check_inputs(same_however_split<KeyDecoder, TerminalInput>(reads));
    check_tokens_timed(reads);
    for (const TerminalToken& token : same_however_split<TerminalTokenizer, TerminalToken>(reads)) {
        check_token(token);
    }
    return 0;
}
