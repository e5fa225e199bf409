// The line reader: block reads, line ends, 1Ah, 255-character pieces, end of file, error 62.
#include "console/text_file.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "console/errors.h"
#include "console/files.h"
#include "console/span_source.h"
#include "support/test_support.h"

namespace vortlen {
namespace {

using namespace std::string_literals;

constexpr int kOpenLocation = 11;
constexpr int kReadLocation = 12;

std::string repeat(char c, std::size_t n) { return std::string(n, c); }

// The bytes outlive the reader.
std::unique_ptr<TextReader> reader_over(std::string_view bytes) {
    return std::make_unique<TextReader>(std::make_unique<SpanSource>(bytes), "TEST.TXT",
                                        kOpenLocation);
}

// Every line until end of file; stops (and fails) if the reader never reaches its end.
std::vector<std::string> all_lines(TextReader& reader, std::size_t input_bytes) {
    std::vector<std::string> lines;
    while (!reader.at_end()) {
        if (lines.size() > input_bytes) {
            ADD_FAILURE() << "the reader never reaches its end";
            break;
        }
        lines.push_back(reader.read_line(kReadLocation));
    }
    return lines;
}

struct LineCase {
    const char* what;
    std::string bytes;
    std::vector<std::string> lines;
};

// 600 bytes of four-character lines ended by LF alone: one line of data.
const std::string kLfOnly = [] {
    std::string text;
    for (int i = 0; i < 150; ++i) text += "abc\n";
    return text;
}();

TEST(TextReader, DeliversTheLinesTheBytesHold) {
    const LineCase cases[] = {
        {"LF alone is data: one long line in pieces of 255",
         kLfOnly,
         {kLfOnly.substr(0, 255), kLfOnly.substr(255, 255), kLfOnly.substr(510)}},
        {"300 characters ended by CR LF: 255, then 45",
         repeat('x', 300) + "\r\n",
         {repeat('x', 255), repeat('x', 45)}},
        {"the line after a long line",
         repeat('x', 300) + "\r\nB\r",
         {repeat('x', 255), repeat('x', 45), "B"}},
        {"CR and CR LF end lines", "A\rB\r\nC\r", {"A", "B", "C"}},
        {"every LF after a CR is skipped", "A\r\n\n\nB", {"A", "B"}},
        {"LF CR inside a line is data", "A\n\rB\rC", {"A\n\rB", "C"}},
        {"LF CR CR: the second CR ends the line", "A\n\r\rB", {"A\n\r", "B"}},
        {"1Ah in the middle ends the data", "AB\rCD\032EF\rG", {"AB", "CD"}},
        {"1Ah first: nothing to read", "\032AB\r", {}},
        {"1Ah in the second block", repeat('x', 200) + "\032tail", {repeat('x', 200)}},
        {"empty file", "", {}},
        {"a last line without CR", "AB\rCD", {"AB", "CD"}},
        {"CR CR gives an empty line", "A\r\rB", {"A", "", "B"}},
        {"a CR first gives an empty line", "\r", {""}},
        {"a CR after a full piece ends that line",
         repeat('x', 255) + "\r\nB\r",
         {repeat('x', 255), "B"}},
        {"a full piece and its CR are the whole file", repeat('x', 255) + "\r", {repeat('x', 255)}},
        {"a CR after a full piece ending in LF is data",
         repeat('x', 254) + "\n\rB\r",
         {repeat('x', 254) + "\n", "\rB"}},
        {"a CR after a full piece ending in a stored CR ends it",
         repeat('x', 253) + "\n\r\r",
         {repeat('x', 253) + "\n\r"}},
        {"a block boundary inside CR LF", repeat('x', 127) + "\r\nB\r", {repeat('x', 127), "B"}},
        {"a file of exactly one block ending in CR", repeat('x', 127) + "\r", {repeat('x', 127)}},
        {"a block boundary inside LF CR",
         repeat('x', 127) + "\n\rB\r",
         {repeat('x', 127) + "\n\rB"}},
        {"other bytes are delivered unchanged", "\0\x08\x7F\xFF\t\r"s, {"\0\x08\x7F\xFF\t"s}},
    };
    for (const LineCase& c : cases) {
        SCOPED_TRACE(c.what);
        const auto reader = reader_over(c.bytes);
        EXPECT_EQ(all_lines(*reader, c.bytes.size()), c.lines);
        EXPECT_TRUE(reader->at_end());
    }
}

TEST(TextReader, ReadingPastTheEndIsError62AtTheCallersLocation) {
    for (const std::string& bytes : {""s, "A\r\n"s, "\x1A"s, "AB"s}) {
        const auto reader = reader_over(bytes);
        all_lines(*reader, bytes.size());
        EXPECT_TRUE(ends_in_fatal([&] { reader->read_line(kReadLocation); }, err::kPastEnd,
                                  kReadLocation, "input past end of file: TEST.TXT"))
            << bytes.size() << " bytes";
    }
}

TEST(TextReader, EndOfFileChangesNothing) {
    const auto reader = reader_over("A\rB");
    EXPECT_FALSE(reader->at_end());
    EXPECT_FALSE(reader->at_end());
    EXPECT_EQ(reader->read_line(kReadLocation), "A");
    EXPECT_FALSE(reader->at_end());
    EXPECT_EQ(reader->read_line(kReadLocation), "B");
    EXPECT_TRUE(reader->at_end());
    EXPECT_TRUE(reader->at_end());
}

TEST(TextReader, ReadLineIntoReusesTheCallersString) {
    const auto reader = reader_over("first line\rB\r");
    std::string line = "left over";
    reader->read_line_into(line, kReadLocation);
    EXPECT_EQ(line, "first line");
    reader->read_line_into(line, kReadLocation);
    EXPECT_EQ(line, "B");
}

// Gives `good_blocks` full blocks of 'x', then fails with `errno_value`.
class FailingSource final : public ByteSource {
public:
    FailingSource(int good_blocks, int errno_value)
        : good_blocks_(good_blocks), errno_value_(errno_value) {}
    ssize_t read(std::uint8_t* into, std::size_t count) override {
        if (good_blocks_ == 0) return -errno_value_;
        --good_blocks_;
        std::fill(into, into + count, std::uint8_t{'x'});
        return static_cast<ssize_t>(count);
    }

private:
    int good_blocks_ = 0;
    int errno_value_ = 0;
};

TEST(TextReader, AFailingFirstBlockIsTheOpeningsError) {
    EXPECT_TRUE(ends_in_fatal(
        [] {
            TextReader reader(std::make_unique<FailingSource>(0, EIO), "BAD.TXT", kOpenLocation);
        },
        err::kDiskFailure, kOpenLocation, "disk I/O error: BAD.TXT"));
}

TEST(TextReader, AFailingLaterBlockIsTheReadsError) {
    TextReader reader(std::make_unique<FailingSource>(1, EIO), "BAD.TXT", kOpenLocation);
    EXPECT_TRUE(
        ends_in_fatal([&] { reader.read_line(kReadLocation); }, err::kDiskFailure, kReadLocation));
}

}  // namespace
}  // namespace vortlen
