// Opening an issue kept on a disk image beside opening it as a directory, in the same run: a 1 MB
// DMK image (TRSDOS 6, 80 cylinders, two sides, double density) read from its file, its DOS and
// directory found and INDEX.DOC read whole; and the same files as a directory, opened and
// INDEX.DOC read whole.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "source/directory_source.h"
#include "source/disk/disk_image.h"
#include "source/disk/dos_writer.h"
#include "source/disk/image_format.h"

namespace vortlen {
namespace {

// The issue's files: an index and ten articles of 20 KB.
std::vector<disk::NamedFile> issue_files() {
    std::vector<disk::NamedFile> files;
    std::string index;
    for (int entry = 1; entry <= 10; ++entry) {
        index += "ART" + std::to_string(entry) + "/TXT  An article of the issue\r\n";
    }
    index += '\x1a';
    files.push_back({"INDEX.DOC", std::vector<std::uint8_t>(index.begin(), index.end())});
    for (int entry = 1; entry <= 10; ++entry) {
        files.push_back({"ART" + std::to_string(entry) + ".TXT",
                         std::vector<std::uint8_t>(20000, static_cast<std::uint8_t>('a' + entry))});
    }
    return files;
}

// A folder under /tmp holding the issue as a directory and as a DMK image, for the whole run.
class IssueOnDisk {
public:
    IssueOnDisk() {
        std::string pattern = "/tmp/vortlen-disk-bench-XXXXXX";
        if (mkdtemp(pattern.data()) == nullptr) return;
        root_ = pattern;
        std::filesystem::create_directory(root_ / "issue");
        const std::vector<disk::NamedFile> files = issue_files();
        for (const disk::NamedFile& file : files) {
            std::ofstream(root_ / "issue" / file.name, std::ios::binary)
                .write(reinterpret_cast<const char*>(file.bytes.data()),
                       static_cast<std::streamsize>(file.bytes.size()));
        }
        const disk::SectorMap map = disk::write_file_system(
            disk::Dos::trsdos6, {disk::Density::double_, 2, 80}, files);
        const std::vector<std::uint8_t> image = disk::write_dmk(map);
        std::ofstream(root_ / "issue.dmk", std::ios::binary)
            .write(reinterpret_cast<const char*>(image.data()),
                   static_cast<std::streamsize>(image.size()));
    }
    ~IssueOnDisk() {
        std::error_code ignored;
        std::filesystem::remove_all(root_, ignored);
    }
    IssueOnDisk(const IssueOnDisk&) = delete;
    IssueOnDisk& operator=(const IssueOnDisk&) = delete;

    std::string directory() const { return (root_ / "issue").string(); }
    std::string image() const { return (root_ / "issue.dmk").string(); }

private:
    std::filesystem::path root_;
};

const IssueOnDisk& issue_on_disk() {
    static const IssueOnDisk issue;
    return issue;
}

std::size_t read_index(const IssueSource& issue) {
    const std::unique_ptr<ByteSource> file = issue.open("INDEX.DOC", 0);
    std::uint8_t block[128];
    std::size_t total = 0;
    for (ssize_t got; file != nullptr && (got = file->read(block, sizeof block)) > 0;) {
        total += static_cast<std::size_t>(got);
    }
    return total;
}

void BM_OpenDirectoryAndReadIndex(benchmark::State& state) {
    const std::string path = issue_on_disk().directory();
    for (auto _ : state) {
        const DirectorySource issue(path);
        benchmark::DoNotOptimize(read_index(issue));
    }
}
BENCHMARK(BM_OpenDirectoryAndReadIndex);

void BM_OpenDmkAndReadIndex(benchmark::State& state) {
    const std::string path = issue_on_disk().image();
    std::size_t image_bytes = 0;
    for (auto _ : state) {
        std::ifstream in(path, std::ios::binary);
        std::vector<std::uint8_t> image(std::filesystem::file_size(path));
        in.read(reinterpret_cast<char*>(image.data()), static_cast<std::streamsize>(image.size()));
        image_bytes = image.size();
        const std::unique_ptr<IssueSource> issue = open_disk_image(std::move(image));
        benchmark::DoNotOptimize(read_index(*issue));
    }
    state.counters["image_bytes"] = static_cast<double>(image_bytes);
}
BENCHMARK(BM_OpenDmkAndReadIndex);

}  // namespace
}  // namespace vortlen
