// Fuzzes the line reader with arbitrary bytes. Checks that it always reaches its end, that no line
// is longer than 255 characters or holds 1Ah, that it never delivers more characters than stand
// before the first 1Ah, that a read at the end is error 62, and that the lines are those of a
// plain byte-at-a-time reading of the same rules (which knows nothing of blocks).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "console/control_codes.h"
#include "console/errors.h"
#include "console/span_source.h"
#include "console/text_file.h"

namespace {

using vortlen::control::kCarriageReturn;
using vortlen::control::kLineFeed;

constexpr std::size_t kMaxLine = 255;

void check(bool holds) {
    if (!holds) std::abort();
}

// The rules one byte at a time over the data before the first 1Ah.
std::vector<std::string> reference_lines(std::span<const std::uint8_t> data) {
    std::vector<std::string> lines;
    std::size_t i = 0;
    bool last_stored_is_lf = false;  // across the pieces of one line
    const auto skip_lfs = [&] {
        while (i < data.size() && data[i] == kLineFeed) ++i;
    };
    while (i < data.size()) {
        std::string line;
        bool ended = false;
        while (line.size() < kMaxLine && i < data.size()) {
            const std::uint8_t byte = data[i++];
            if (byte == kCarriageReturn && !last_stored_is_lf) {
                skip_lfs();
                ended = true;
                break;
            }
            line += static_cast<char>(byte);
            last_stored_is_lf = byte == kLineFeed;
        }
        if (!ended && line.size() == kMaxLine && i < data.size() && data[i] == kCarriageReturn &&
            !last_stored_is_lf) {
            ++i;
            skip_lfs();
            ended = true;
        }
        if (ended) last_stored_is_lf = false;
        lines.push_back(std::move(line));
    }
    return lines;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
    const std::span<const std::uint8_t> input(bytes, size);
    const void* const end_mark = size == 0 ? nullptr : std::memchr(bytes, 0x1A, size);
    const std::size_t data_bytes =
        end_mark == nullptr
            ? size
            : static_cast<std::size_t>(static_cast<const std::uint8_t*>(end_mark) - bytes);
    const std::vector<std::string> expected = reference_lines(input.first(data_bytes));

    vortlen::TextReader reader(std::make_unique<vortlen::SpanSource>(input), "FUZZ.TXT", 1);
    std::vector<std::string> lines;
    std::size_t delivered_chars = 0;
    while (!reader.at_end()) {
        check(lines.size() <= size);  // every read takes at least one byte
        std::string line = reader.read_line(2);
        check(line.size() <= kMaxLine);
        check(line.find('\x1A') == std::string::npos);
        delivered_chars += line.size();
        check(delivered_chars <= data_bytes);
        lines.push_back(std::move(line));
    }
    check(lines == expected);
    try {
        reader.read_line(3);
        check(false);
    } catch (const vortlen::FatalError& error) {
        check(error.error == vortlen::err::kPastEnd && error.location == 3);
    }
    return 0;
}
