// Runs arbitrary terminal bytes, read at arbitrary times, through the key decoder. Must hold for
// every input: nothing crashes; every key is a character (code 1..255) or a key without one
// (code 0 and a scan code); a waiting sequence is settled once its deadline has come; and, while
// no time passes, how the bytes are split between reads changes nothing.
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

#include "host/terminal/key_decoder.h"

namespace {

using vortlen::InputKind;
using vortlen::KeyDecoder;
using vortlen::TerminalInput;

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
        if (input.kind == InputKind::break_key) continue;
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

// The same bytes, all at one time: read by read, and in one read.
void check_split(const std::vector<Read>& reads) {
    KeyDecoder by_reads;
    KeyDecoder at_once;
    std::vector<TerminalInput> split_out;
    std::vector<TerminalInput> whole_out;
    std::string whole;
    for (const Read& read : reads) {
        by_reads.feed(read.bytes, 0, split_out);
        whole.append(read.bytes);
    }
    at_once.feed(whole, 0, whole_out);
    require(split_out == whole_out);
    require(by_reads.deadline_ms() == at_once.deadline_ms());
    by_reads.expire(KeyDecoder::kEscapeWaitMs, split_out);
    at_once.expire(KeyDecoder::kEscapeWaitMs, whole_out);
    require(split_out == whole_out);
    check_inputs(whole_out);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::vector<Read> reads = split_reads(data, size);
    check_timed(reads);
    check_split(reads);
    return 0;
}
