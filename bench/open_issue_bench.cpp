// Opening the sample issue as the program does (known by its content) and reading its INDEX.DOC
// whole, as the reader starts: from its directory, from the ZIP archive that ships with it (every
// member read and expanded into memory), from a 1 MB DMK image of it (TRSDOS 6, 80 cylinders,
// two sides, double density: the image read, its header and every track's ID pointers checked,
// its DOS and directory found on the tracks that hold them) and from a 2 MB HFE image of the same
// disk (its header and track list checked, the flux of the tracks it needs read into sectors). Each
// is held against the floor of its own kind: the image against reading the same file into memory,
// the archive against reading its records and inflating the same members with zlib, their sizes
// and CRCs checked, as a shelf that is one ZIP does (no issue made of them).
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "source/archive/held_zip.h"
#include "source/disk/image_format.h"
#include "source/disk/write/dos_writer.h"
#include "source/disk/write/image_writers.h"
#include "source/open/open_issue.h"
#include "source/source_error.h"
#include "source/unique_fd.h"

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

// The image `write` makes of the disk, written under /tmp for the whole run.
class DiskImage {
public:
    DiskImage(const std::string& name,
              std::vector<std::uint8_t> (*write)(const disk::SectorMap& map))
        : name_(name) {
        std::string pattern = "/tmp/vortlen-disk-bench-XXXXXX";
        if (mkdtemp(pattern.data()) == nullptr) return;
        folder_ = pattern;
        const disk::SectorMap map = disk::write_file_system(
            disk::Dos::kTrsdos6, {disk::Density::kDouble, 2, 80}, sample_files());
        const std::vector<std::uint8_t> image = write(map);
        std::ofstream(folder_ / name_, std::ios::binary)
            .write(reinterpret_cast<const char*>(image.data()),
                   static_cast<std::streamsize>(image.size()));
    }
    ~DiskImage() {
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
    }
    DiskImage(const DiskImage&) = delete;
    DiskImage& operator=(const DiskImage&) = delete;

    std::string path() const { return (folder_ / name_).string(); }

private:
    std::string name_;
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

// The whole file at `path` in memory, read as the program reads a file it opens; empty when it
// cannot be.
std::vector<std::uint8_t> read_file(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return {};
    struct stat status {};
    std::vector<std::uint8_t> bytes;
    if (::fstat(fd, &status) == 0) {
        bytes.resize(static_cast<std::size_t>(status.st_size));
        std::size_t filled = 0;
        while (filled < bytes.size()) {
            const ssize_t got = ::pread(fd, bytes.data() + filled, bytes.size() - filled,
                                        static_cast<off_t>(filled));
            if (got <= 0) break;
            filled += static_cast<std::size_t>(got);
        }
        bytes.resize(filled);
    }
    ::close(fd);
    return bytes;
}

// Reads the ZIP at `path` as a shelf that is one ZIP reads it: its records by the program's one
// reader of them, then every member inflated on its own with zlib, its size and CRC-32 checked
// (HeldZip), and no issue made of them; the bytes expanded in all, 0 on any fault.
std::size_t inflate_zip_members(const std::string& path) {
    const UniqueFd file(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    struct stat status {};
    if (!file || ::fstat(file.get(), &status) != 0) return 0;
    const std::shared_ptr<const HeldZip> held = HeldZip::hold(file.get(), status.st_size);
    if (!held) return 0;
    std::size_t total = 0;
    try {
        for (std::size_t k = 0; k < held->names().size(); ++k) {
            total += held->member(k, nullptr).bytes.size();
        }
    } catch (const SourceError&) {
        return 0;
    }
    return total;
}

void BM_OpenIssueDirectory(benchmark::State& state) { open_issue_benchmark(state, kIssueDir); }
BENCHMARK(BM_OpenIssueDirectory);

void BM_OpenIssueZip(benchmark::State& state) { open_issue_benchmark(state, kIssueZip); }
BENCHMARK(BM_OpenIssueZip);

// The archive's floor: reading its records and inflating its members, nothing more.
void BM_InflateZipMembers(benchmark::State& state) {
    if (inflate_zip_members(kIssueZip) == 0) {
        state.SkipWithError("the sample ZIP could not be inflated");
        return;
    }
    for (auto _ : state) benchmark::DoNotOptimize(inflate_zip_members(kIssueZip));
}
BENCHMARK(BM_InflateZipMembers);

const DiskImage& dmk_image() {
    static const DiskImage image("issue.dmk",
                                 [](const disk::SectorMap& map) { return disk::write_dmk(map); });
    return image;
}

const DiskImage& hfe_image() {
    static const DiskImage image("issue.hfe",
                                 [](const disk::SectorMap& map) { return disk::write_hfe(map); });
    return image;
}

void open_image_benchmark(benchmark::State& state, const DiskImage& image) {
    open_issue_benchmark(state, image.path());
    state.counters["image_bytes"] = static_cast<double>(std::filesystem::file_size(image.path()));
}

// The image's floor: reading the same file into memory.
void read_image_benchmark(benchmark::State& state, const DiskImage& image) {
    if (read_file(image.path()).empty()) {
        state.SkipWithError("the image could not be read");
        return;
    }
    for (auto _ : state) benchmark::DoNotOptimize(read_file(image.path()));
}

void BM_OpenIssueDmk(benchmark::State& state) { open_image_benchmark(state, dmk_image()); }
BENCHMARK(BM_OpenIssueDmk);

void BM_ReadDmkFile(benchmark::State& state) { read_image_benchmark(state, dmk_image()); }
BENCHMARK(BM_ReadDmkFile);

void BM_OpenIssueHfe(benchmark::State& state) { open_image_benchmark(state, hfe_image()); }
BENCHMARK(BM_OpenIssueHfe);

void BM_ReadHfeFile(benchmark::State& state) { read_image_benchmark(state, hfe_image()); }
BENCHMARK(BM_ReadHfeFile);

}  // namespace
}  // namespace vortlen
