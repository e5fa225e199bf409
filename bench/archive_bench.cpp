// Opening the sample issue and reading its INDEX.DOC whole, from the ZIP archive that ships with
// it (every member read and expanded into memory) beside the same from its directory.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "source/archive/archive_members.h"
#include "source/directory_source.h"
#include "source/memory_source.h"

namespace vortlen {
namespace {

const std::string kIssueDir = VORTLEN_SOURCE_DIR "/samples/issue";
const std::string kIssueZip = VORTLEN_SOURCE_DIR "/samples/issue12.zip";

// Reads `name` of `issue` to its end; the number of bytes read.
std::size_t read_index(const IssueSource& issue) {
    const std::unique_ptr<ByteSource> file = issue.open("INDEX.DOC", 0);
    if (!file) return 0;
    std::array<std::uint8_t, 4096> buffer;
    std::size_t total = 0;
    for (ssize_t got; (got = file->read(buffer.data(), buffer.size())) > 0;) {
        total += static_cast<std::size_t>(got);
    }
    return total;
}

void BM_OpenIssueDirectory(benchmark::State& state) {
    for (auto _ : state) {
        const DirectorySource issue(kIssueDir);
        benchmark::DoNotOptimize(read_index(issue));
    }
}
BENCHMARK(BM_OpenIssueDirectory);

void BM_OpenIssueZip(benchmark::State& state) {
    for (auto _ : state) {
        const int fd = ::open(kIssueZip.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) {
            state.SkipWithError("cannot open samples/issue12.zip");
            return;
        }
        const MemoryIssueSource issue(read_archive_members(fd));
        ::close(fd);
        benchmark::DoNotOptimize(read_index(issue));
    }
}
BENCHMARK(BM_OpenIssueZip);

}  // namespace
}  // namespace vortlen
