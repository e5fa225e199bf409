// Opening the sample issue as the program does (known by its content) and reading its INDEX.DOC
// whole, as the reader starts: from its directory (the baseline), from the ZIP archive that ships
// with it (every member read and expanded into memory), and from a 1 MB DMK image of it (TRSDOS 6,
// 80 cylinders, two sides, double density: the image read, its header and every track's ID
// pointers checked, its DOS and directory found on the tracks that hold them).
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "source/disk/image_format.h"
#include "source/disk/write/dos_writer.h"
#include "source/disk/write/image_writers.h"
#include "source/open/open_issue.h"

namespace vortlen {
namespace {

const std::string kIssueDir = VORTLEN_SOURCE_DIR "/samples/issue";
const std::string kIssueZip = VORTLEN_SOURCE_DIR "/samples/issue12.zip";

// The sample issue's files in the order of their names.
std::vector<disk::NamedFile> sample_files() {
    std::vector<std::filesystem::path> paths;
    for (const auto& file : std::filesystem::directory_iterator(std::filesystem::path(kIssueDir))) {
        paths.push_back(file.path());
    }
    std::sort(paths.begin(), paths.end());
    std::vector<disk::NamedFile> files;
    for (const auto& path : paths) {
        std::ifstream in(path, std::ios::binary);
        files.push_back({path.filename().string(),
                         std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {})});
    }
    return files;
}

// The image, written under /tmp for the whole run.
class DmkImage {
public:
    DmkImage() {
        std::string pattern = "/tmp/vortlen-dmk-bench-XXXXXX";
        if (mkdtemp(pattern.data()) == nullptr) return;
        folder_ = pattern;
        const disk::SectorMap map = disk::write_file_system(
            disk::Dos::trsdos6, {disk::Density::double_, 2, 80}, sample_files());
        const std::vector<std::uint8_t> image = disk::write_dmk(map);
        std::ofstream(folder_ / "issue.dmk", std::ios::binary)
            .write(reinterpret_cast<const char*>(image.data()),
                   static_cast<std::streamsize>(image.size()));
    }
    ~DmkImage() {
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
    }
    DmkImage(const DmkImage&) = delete;
    DmkImage& operator=(const DmkImage&) = delete;

    std::string path() const { return (folder_ / "issue.dmk").string(); }

private:
    std::filesystem::path folder_;
};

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
        state.SkipWithError("no INDEX.DOC in the issue");
        return;
    }
    for (auto _ : state) benchmark::DoNotOptimize(open_and_read_index(path));
}

void BM_OpenIssueDirectory(benchmark::State& state) { open_issue_benchmark(state, kIssueDir); }
BENCHMARK(BM_OpenIssueDirectory);

void BM_OpenIssueZip(benchmark::State& state) { open_issue_benchmark(state, kIssueZip); }
BENCHMARK(BM_OpenIssueZip);

void BM_OpenIssueDmk(benchmark::State& state) {
    static const DmkImage image;
    const std::string path = image.path();
    open_issue_benchmark(state, path);
    state.counters["image_bytes"] = static_cast<double>(std::filesystem::file_size(path));
}
BENCHMARK(BM_OpenIssueDmk);

}  // namespace
}  // namespace vortlen
