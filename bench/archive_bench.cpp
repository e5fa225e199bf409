// Opening the sample issue as the program does (known by its content) and reading its INDEX.DOC
// whole, as the reader starts: from the ZIP archive that ships with it (every member read and
// expanded into memory) beside the same from its directory.
#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "source/open/open_issue.h"

namespace vortlen {
namespace {

const std::string kIssueDir = VORTLEN_SOURCE_DIR "/samples/issue";
const std::string kIssueZip = VORTLEN_SOURCE_DIR "/samples/issue12.zip";

// Opens the issue at `path`, looks its names through and reads INDEX.DOC to its end; the number
// of bytes read.
std::size_t open_and_read_index(const std::string& path) {
    const std::unique_ptr<IssueSource> issue = open_issue(path);
    benchmark::DoNotOptimize(issue->names(0));
    const std::unique_ptr<ByteSource> file = issue->open("INDEX.DOC", 0);
    if (!file) return 0;
    std::array<std::uint8_t, 4096> buffer;
    std::size_t total = 0;
    for (ssize_t got; (got = file->read(buffer.data(), buffer.size())) > 0;) {
        total += static_cast<std::size_t>(got);
    }
    return total;
}

void open_issue_benchmark(benchmark::State& state, const std::string& path) {
    if (open_and_read_index(path) == 0) {
        state.SkipWithError("no INDEX.DOC in the sample issue");
        return;
    }
    for (auto _ : state) benchmark::DoNotOptimize(open_and_read_index(path));
}

void BM_OpenIssueDirectory(benchmark::State& state) { open_issue_benchmark(state, kIssueDir); }
BENCHMARK(BM_OpenIssueDirectory);

void BM_OpenIssueZip(benchmark::State& state) { open_issue_benchmark(state, kIssueZip); }
BENCHMARK(BM_OpenIssueZip);

}  // namespace
}  // namespace vortlen
