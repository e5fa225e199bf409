// A file of a directory read through its descriptor, in large chunks.
#include "source/fd_source.h"

#include <fcntl.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "console/span_source.h"
#include "console/text_file.h"
#include "support/test_support.h"

namespace vortlen {
namespace {

std::vector<std::string> all_lines(TextReader& reader) {
    std::vector<std::string> lines;
    while (!reader.at_end()) lines.push_back(reader.read_line(2));
    return lines;
}

// A file read in large chunks gives the same lines as the same bytes in memory: the chunks are
// invisible, also where a CR LF straddles one.
TEST(FdSource, AFileOfManyChunksReadsLikeTheBytesInMemory) {
    const TempDirectory directory;
    std::string bytes;
    for (std::size_t n = 0; bytes.size() < 3 * FdSource::kChunkBytes; ++n) {
        bytes += std::string(n % 300, static_cast<char>('a' + n % 26));
        bytes += n % 3 == 0 ? "\r\n" : "\r";
    }
    bytes.replace(FdSource::kChunkBytes - 1, 2, "\r\n");
    directory.write_file("LONG.TXT", bytes);
    const int fd = ::open((directory.path() / "LONG.TXT").c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    TextReader from_file(std::make_unique<FdSource>(fd), "LONG.TXT", 1);
    TextReader from_memory(std::make_unique<SpanSource>(bytes), "LONG.TXT", 1);
    const std::vector<std::string> lines = all_lines(from_file);
    EXPECT_EQ(lines, all_lines(from_memory));
    EXPECT_GT(lines.size(), 1000u);
}

}  // namespace
}  // namespace vortlen
