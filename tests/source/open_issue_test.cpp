// Opening an issue by its kind, from its content alone: each kind the program reads shows the
// sample issue's screens; anything else is refused at once, in a few words.
#include "source/open/open_issue.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>

#include "archive_fixtures.h"
#include "sample_screens.h"
#include "source/directory_source.h"
#include "source/source_error.h"
#include "support/test_support.h"

namespace vortlen {
namespace {

namespace fs = std::filesystem;

// Ends this test's process if it is still here after a few seconds: a hang is a failure.
class Deadline {
public:
    Deadline() { alarm(10); }
    ~Deadline() { alarm(0); }
    Deadline(const Deadline&) = delete;
    Deadline& operator=(const Deadline&) = delete;
};

void write_bytes(const fs::path& path, const Bytes& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
}

// The sample issue's files, each under `folder` ("" for the root).
std::vector<tools::ZipMember> sample_members(const std::string& folder) {
    std::vector<tools::ZipMember> members;
    for (const auto& entry : fs::directory_iterator(kSampleIssueDir)) {
        members.push_back({folder + entry.path().filename().string(), read_whole(entry.path())});
    }
    return members;
}

struct ReadableCase {
    const char* what;
    std::function<fs::path(const TempDirectory&)> make;  // the issue's path
};

void PrintTo(const ReadableCase& c, std::ostream* out) { *out << c.what; }

// Each kind the program reads shows the sample issue's screens.
class Readable : public ::testing::TestWithParam<ReadableCase> {};

TEST_P(Readable, Shows) {
    const Deadline deadline;
    const TempDirectory temp;
    const fs::path path = GetParam().make(temp);
    EXPECT_EQ(screen_difference(sample_screens(DirectorySource(kSampleIssueDir)),
                                sample_screens(*open_issue(path.string()))),
              "");
}

INSTANTIATE_TEST_SUITE_P(
    Open, Readable,
    ::testing::Values(
        ReadableCase{"Directory", [](const TempDirectory&) { return fs::path(kSampleIssueDir); }},
        ReadableCase{"Zip",
                     [](const TempDirectory&) {
                         return fs::path(VORTLEN_SOURCE_DIR "/samples/issue12.zip");
                     }},
        ReadableCase{"DiskImage",
                     [](const TempDirectory&) {
                         return fs::path(VORTLEN_SOURCE_DIR "/samples/issue12.dsk");
                     }},
        ReadableCase{"ZipWithAFolder",
                     [](const TempDirectory& dir) {
                         write_bytes(dir.path() / "folder.zip",
                                     tools::write_zip(sample_members("VORTLEN12/")));
                         return dir.path() / "folder.zip";
                     }},
        ReadableCase{
            "ZipOfADiskImage",
            [](const TempDirectory& dir) {
                const Bytes image = read_whole(VORTLEN_SOURCE_DIR "/samples/issue12.dsk");
                write_bytes(dir.path() / "image.zip", tools::write_zip({{"ISSUE12.DSK", image}}));
                return dir.path() / "image.zip";
            }},
        ReadableCase{"ImageNamedLikeAnArchive",
                     [](const TempDirectory& dir) {
                         fs::copy_file(VORTLEN_SOURCE_DIR "/samples/issue12.dsk",
                                       dir.path() / "x.zip");
                         return dir.path() / "x.zip";
                     }},
        ReadableCase{"LinkToAnImage",
                     [](const TempDirectory& dir) {
                         fs::create_symlink(VORTLEN_SOURCE_DIR "/samples/issue12.dsk",
                                            dir.path() / "link");
                         return dir.path() / "link";
                     }}),
    [](const auto& readable) { return std::string(readable.param.what); });

struct UnreadableCase {
    const char* what;
    std::function<fs::path(const TempDirectory&)> make;
    const char* message;
};

void PrintTo(const UnreadableCase& c, std::ostream* out) { *out << c.what; }

// Anything else is refused at once, saying why.
class Unreadable : public ::testing::TestWithParam<UnreadableCase> {};

TEST_P(Unreadable, Refused) {
    const Deadline deadline;
    const TempDirectory temp;
    const fs::path path = GetParam().make(temp);
    try {
        open_issue(path.string());
        FAIL() << "opened";
    } catch (const SourceError& error) {
        EXPECT_EQ(std::string(error.what()), GetParam().message);
    }
}

constexpr const char* kNoKind = "not a directory, archive or TRS-80 disk image";

INSTANTIATE_TEST_SUITE_P(
    Open, Unreadable,
    ::testing::Values(
        UnreadableCase{"Missing", [](const TempDirectory& dir) { return dir.path() / "gone.dsk"; },
                       "no such file or directory"},
        UnreadableCase{"EmptyFile",
                       [](const TempDirectory& dir) {
                           dir.write_file("empty.dsk", "");
                           return dir.path() / "empty.dsk";
                       },
                       kNoKind},
        UnreadableCase{"TextFile",
                       [](const TempDirectory& dir) {
                           dir.write_file("INDEX.DOC", "NEWS/TXT    The news\r\n");
                           return dir.path() / "INDEX.DOC";
                       },
                       kNoKind},
        UnreadableCase{"Fifo",
                       [](const TempDirectory& dir) {
                           mkfifo((dir.path() / "fifo").c_str(), 0600);
                           return dir.path() / "fifo";
                       },
                       kNoKind},
        UnreadableCase{"Device", [](const TempDirectory&) { return fs::path("/dev/null"); },
                       kNoKind},
        UnreadableCase{
            "Huge",
            [](const TempDirectory& dir) {
                const fs::path path = dir.path() / "huge.dsk";
                dir.write_file("huge.dsk", "");
                fs::resize_file(path, (std::uintmax_t{16} << 20) + 1);
                return path;
            },
            "not a directory or an archive, and larger than any TRS-80 disk image (16 MiB)"},
        UnreadableCase{"ArchiveLeadingOutside",
                       [](const TempDirectory& dir) {
                           write_bytes(dir.path() / "bad.zip",
                                       tools::write_zip({{"INDEX.DOC", bytes_of("x")},
                                                         {"../../OUT.TXT", bytes_of("y")}}));
                           return dir.path() / "bad.zip";
                       },
                       "member ../../OUT.TXT: name leads outside the archive"}),
    [](const auto& unreadable) { return std::string(unreadable.param.what); });

}  // namespace
}  // namespace vortlen
