// A directory as the issue: read through its descriptor, only regular files beneath it opened,
// nothing ever waited on, the names in byte order. Every hostile entry is tried with the kernel's
// resolution and with the walk by hand, each under a deadline, so a regression fails instead of
// hanging the suite.
#include "source/directory_source.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "console/errors.h"
#include "console/file_names.h"
#include "console/files.h"
#include "source/source_error.h"
#include "support/test_support.h"

namespace vortlen {
namespace {

namespace fs = std::filesystem;
using Resolution = DirectorySource::Resolution;

constexpr int kLocation = 33;

// Ends the test process (which ctest runs for this one test) if it is still here after a few
// seconds: an open that blocks is a failure, never a hang.
class Deadline {
public:
    Deadline() { alarm(10); }
    ~Deadline() { alarm(0); }
    Deadline(const Deadline&) = delete;
    Deadline& operator=(const Deadline&) = delete;
};

// TMP/issue is the issue; TMP/outside.txt lies beside it, where no name may reach.
class IssueTree {
public:
    IssueTree() {
        fs::create_directory(issue());
        temp_.write_file("outside.txt", "outside");
        write("NEWS.TXT", "the news\r\n");
    }
    fs::path issue() const { return temp_.path() / "issue"; }
    void write(const std::string& name, std::string_view bytes) const {
        temp_.write_file(fs::path("issue") / name, bytes);
    }
    void link(const std::string& name, const fs::path& target) const {
        fs::create_symlink(target, issue() / name);
    }

private:
    TempDirectory temp_;
};

// What opening a name gives through the file services.
struct Outcome {
    int error = 0;           // 0 when it opens
    std::string detail;      // the fatal error's detail
    std::string first_line;  // when it opens
};

Outcome open_as_text(const IssueSource& issue, std::string_view name) {
    try {
        const auto file = open_text_file(issue, name, kLocation);
        return Outcome{0, {}, file->at_end() ? "" : file->read_line(kLocation)};
    } catch (const FatalError& error) {
        EXPECT_EQ(error.location, kLocation);
        return Outcome{error.error, error.detail, {}};
    }
}

struct HostileCase {
    const char* what;
    const char* name;  // the name the reader asks for
    std::function<void(const IssueTree&, int& keep_open)> make;
    Outcome expected;
};

void make_socket(const IssueTree& tree, int& keep_open) {
    keep_open = socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(keep_open, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string path = (tree.issue() / "SOCK.TXT").string();
    ASSERT_LT(path.size(), sizeof address.sun_path);
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    ASSERT_EQ(bind(keep_open, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(listen(keep_open, 1), 0);
}

// A link to the read end of a pipe that nobody writes into.
void make_pipe_link(const IssueTree& tree, int& keep_open) {
    int ends[2] = {-1, -1};
    ASSERT_EQ(pipe(ends), 0);
    close(ends[1]);
    keep_open = ends[0];
    tree.link("PIPE.TXT", "/proc/self/fd/" + std::to_string(ends[0]));
}

const Outcome kNoFile53{err::kFileNotFound, "", ""};
const Outcome kNews{0, "", "the news"};

Outcome not_regular(const char* name) {
    return Outcome{err::kFileSystem, std::string("not a regular file: ") + name, ""};
}

const HostileCase kCases[] = {
    {"RegularFile", "news.txt", [](const IssueTree&, int&) {}, kNews},
    {"Fifo", "FIFO.TXT",
     [](const IssueTree& t, int&) { ASSERT_EQ(mkfifo((t.issue() / "FIFO.TXT").c_str(), 0600), 0); },
     not_regular("FIFO.TXT")},
    {"Socket", "SOCK.TXT", make_socket, not_regular("SOCK.TXT")},
    {"LinkToDevTty", "TTY.TXT", [](const IssueTree& t, int&) { t.link("TTY.TXT", "/dev/tty"); },
     kNoFile53},
    {"LinkToDevPtmx", "PTMX.TXT", [](const IssueTree& t, int&) { t.link("PTMX.TXT", "/dev/ptmx"); },
     kNoFile53},
    {"LinkToProcMem", "MEM.HR",
     [](const IssueTree& t, int&) { t.link("MEM.HR", "/proc/self/mem"); }, kNoFile53},
    {"LinkToPipe", "PIPE.TXT", make_pipe_link, kNoFile53},
    {"LinkToEtcPasswd", "OUT.TXT",
     [](const IssueTree& t, int&) { t.link("OUT.TXT", "/etc/passwd"); }, kNoFile53},
    {"LinkOutside", "UP.TXT", [](const IssueTree& t, int&) { t.link("UP.TXT", "../outside.txt"); },
     kNoFile53},
    {"LinkUpThroughDir", "UP.TXT",
     [](const IssueTree& t, int&) {
         fs::create_directory(t.issue() / "sub");
         t.link("UP.TXT", "sub/../../outside.txt");
     },
     kNoFile53},
    {"AbsoluteLink", "ABS.TXT",
     [](const IssueTree& t, int&) { t.link("ABS.TXT", t.issue() / "NEWS.TXT"); }, kNoFile53},
    {"LinkLoop", "LOOP.TXT", [](const IssueTree& t, int&) { t.link("LOOP.TXT", "LOOP.TXT"); },
     Outcome{err::kFileSystem, "too many symbolic links: LOOP.TXT", ""}},
    {"LinkPairLoop", "PING.TXT",
     [](const IssueTree& t, int&) {
         t.link("PING.TXT", "PONG.TXT");
         t.link("PONG.TXT", "PING.TXT");
     },
     Outcome{err::kFileSystem, "too many symbolic links: PING.TXT", ""}},
    {"DanglingLink", "GONE.TXT", [](const IssueTree& t, int&) { t.link("GONE.TXT", "NOWHERE"); },
     kNoFile53},
    {"LinkInside", "LINK.TXT", [](const IssueTree& t, int&) { t.link("LINK.TXT", "NEWS.TXT"); },
     kNews},
    {"LinkViaDirInside", "DEEP.TXT",
     [](const IssueTree& t, int&) {
         fs::create_directory(t.issue() / "sub");
         t.link("sub/HOP", "../NEWS.TXT");
         t.link("DEEP.TXT", "./sub/HOP");
     },
     kNews},
    {"DirNamedLikeFile", "ARTICLE.TXT",
     [](const IssueTree& t, int&) { fs::create_directory(t.issue() / "ARTICLE.TXT"); }, kNoFile53},
    {"LinkToDir", "FOLDER.TXT",
     [](const IssueTree& t, int&) {
         fs::create_directory(t.issue() / "sub");
         t.link("FOLDER.TXT", "sub");
     },
     kNoFile53},
};

// One entry, opened with one of the two resolutions.
struct HostileRun {
    HostileCase c;
    Resolution resolution;
    std::string name() const {
        return std::string(c.what) + (resolution == Resolution::kKernel ? "_Kernel" : "_ByHand");
    }
};

// Named in test lines by what it is, not by its bytes.
void PrintTo(const HostileRun& run, std::ostream* out) { *out << run.name(); }

std::vector<HostileRun> hostile_runs() {
    std::vector<HostileRun> runs;
    for (const HostileCase& c : kCases) {
        for (const Resolution resolution : {Resolution::kKernel, Resolution::kByHand}) {
            runs.push_back(HostileRun{c, resolution});
        }
    }
    return runs;
}

// Refused at once, or read from inside the issue.
class Hostile : public ::testing::TestWithParam<HostileRun> {};

TEST_P(Hostile, Opens) {
    const HostileCase& c = GetParam().c;
    const Resolution resolution = GetParam().resolution;
    const Deadline deadline;
    const IssueTree tree;
    int keep_open = -1;
    c.make(tree, keep_open);
    const DirectorySource issue(tree.issue().string(), resolution);
    if (resolution == Resolution::kKernel &&
        DirectorySource(tree.issue().string()).resolution() != Resolution::kKernel) {
        GTEST_SKIP() << "this kernel has no openat2";
    }
    const Outcome got = open_as_text(issue, c.name);
    EXPECT_EQ(got.error, c.expected.error);
    if (c.expected.error == err::kFileNotFound) {
        EXPECT_EQ(got.detail, "file not found: " + normalise_file_name(c.name));
    } else {
        EXPECT_EQ(got.detail, c.expected.detail);
    }
    EXPECT_EQ(got.first_line, c.expected.first_line);
    // A record file that names no file reads as zeros; one that cannot be read is the same error.
    if (c.expected.error == err::kFileSystem) {
        EXPECT_THROW(open_record_file(issue, c.name, kLocation), FatalError);
    } else {
        const auto records = open_record_file(issue, c.name, kLocation);
        RecordFile::Record record{};
        records->read_next(record, kLocation);
        EXPECT_EQ(record[0], c.expected.error == 0 ? 't' : 0);
    }
    if (keep_open >= 0) close(keep_open);
}

INSTANTIATE_TEST_SUITE_P(Dir, Hostile, ::testing::ValuesIn(hostile_runs()),
                         [](const auto& run) { return run.param.name(); });

TEST(DirectorySource, NamesSkipDirectoriesAndTheListHoldsRegularFiles) {
    const Deadline deadline;
    const IssueTree tree;
    tree.write("b.txt", "bb");
    tree.write("INDEX.DOC", "");
    tree.link("A.TXT", "b.txt");
    tree.link("OUT.TXT", "../outside.txt");
    fs::create_directory(tree.issue() / "FOLDER");
    ASSERT_EQ(mkfifo((tree.issue() / "FIFO").c_str(), 0600), 0);
    const DirectorySource issue(tree.issue().string());
    tree.link("LOOP", "LOOP");
    tree.link("UP", "FOLDER");
    EXPECT_EQ(issue.names(kLocation), (std::vector<std::string>{"A.TXT", "FIFO", "INDEX.DOC",
                                                                "LOOP", "NEWS.TXT", "b.txt"}));
    std::vector<std::string> listed;
    for (const SourceEntry& entry : issue.list()) {
        listed.push_back(entry.name + "=" + std::to_string(entry.size));
        EXPECT_EQ(entry.problem, "");
    }
    EXPECT_EQ(listed,
              (std::vector<std::string>{"A.TXT=2", "INDEX.DOC=0", "NEWS.TXT=10", "b.txt=2"}));
}

// A link that leads outside, or to a folder, is as if it were not there: the name finds the file
// beside it that only differs in case.
TEST(DirectorySource, ALinkThatNamesNoFileLeavesTheNameToAFileBesideIt) {
    const IssueTree tree;
    tree.link("OUT.TXT", "/etc/passwd");
    tree.write("out.txt", "inside\r\n");
    fs::create_directory(tree.issue() / "sub");
    tree.link("INDEX.DOC", "sub");
    tree.write("index.doc", "the index\r\n");
    for (const Resolution resolution : {Resolution::kKernel, Resolution::kByHand}) {
        const DirectorySource issue(tree.issue().string(), resolution);
        EXPECT_EQ(open_as_text(issue, "OUT.TXT").first_line, "inside");
        EXPECT_EQ(open_as_text(issue, "INDEX.DOC").first_line, "the index");
    }
}

// A device node standing in the issue itself (the terminal's own, 5:0) is named for what it is,
// by either resolution.
TEST(DirectorySource, ADeviceInTheIssueIsNamedForWhatItIs) {
    const Deadline deadline;
    const IssueTree tree;
    if (mknod((tree.issue() / "TTY.TXT").c_str(), S_IFCHR | 0600, makedev(5, 0)) != 0) {
        GTEST_SKIP() << "no device node can be made here: " << std::strerror(errno);
    }
    for (const Resolution resolution : {Resolution::kKernel, Resolution::kByHand}) {
        const DirectorySource issue(tree.issue().string(), resolution);
        const Outcome got = open_as_text(issue, "tty.txt");
        EXPECT_EQ(got.error, err::kFileSystem);
        EXPECT_EQ(got.detail, "not a regular file: TTY.TXT");
    }
}

TEST(DirectorySource, ReadsThroughItsDescriptorWhereverTheDirectoryMoves) {
    const IssueTree tree;
    const DirectorySource issue(tree.issue().string());
    fs::rename(tree.issue(), tree.issue().string() + "-moved");
    EXPECT_EQ(open_as_text(issue, "NEWS.TXT").first_line, "the news");
    fs::rename(tree.issue().string() + "-moved", tree.issue());
}

TEST(DirectorySource, AFileOpensReadOnlyWithoutWaitingAndIsNotInherited) {
    const IssueTree tree;
    ASSERT_EQ(chmod((tree.issue() / "NEWS.TXT").c_str(), 0444), 0);
    const DirectorySource issue(tree.issue().string());
    const auto reader = open_text_file(issue, "NEWS.TXT", kLocation);
    const int flags = open_flags_of(tree.issue() / "NEWS.TXT");
    EXPECT_EQ(flags & O_ACCMODE, O_RDONLY);
    EXPECT_NE(flags & O_CLOEXEC, 0);
    EXPECT_NE(flags & O_NONBLOCK, 0);
    EXPECT_EQ(reader->read_line(kLocation), "the news");
}

TEST(DirectorySource, ARecordFileOpensReadOnlyStaysUnchangedAndClosesWithItsReader) {
    const IssueTree tree;
    const fs::path shot = tree.issue() / "SHOT.HR";
    tree.write("SHOT.HR", std::string(200, '\x01'));
    ASSERT_EQ(chmod(shot.c_str(), 0444), 0);
    const auto modified_before = fs::last_write_time(shot);
    const DirectorySource issue(tree.issue().string());
    {
        const auto file = open_record_file(issue, "shot.hr", kLocation);
        const int flags = open_flags_of(shot);
        ASSERT_NE(flags, -1) << "no descriptor open for the file";
        EXPECT_EQ(flags & O_ACCMODE, O_RDONLY);
        EXPECT_NE(flags & O_CLOEXEC, 0);
        RecordFile::Record record{};
        file->read_next(record, kLocation);
        EXPECT_EQ(record[0], 1);
    }
    EXPECT_EQ(open_flags_of(shot), -1) << "the file stays open after the RecordFile";
    EXPECT_EQ(fs::last_write_time(shot), modified_before);
    EXPECT_EQ(fs::file_size(shot), 200u);
}

TEST(DirectorySource, AMissingRecordFileIsNeverCreated) {
    const IssueTree tree;
    const DirectorySource issue(tree.issue().string());
    RecordFile::Record record{};
    open_record_file(issue, "MISSING.HR  ", kLocation)->read_next(record, kLocation);
    EXPECT_EQ(record, RecordFile::Record{});
    EXPECT_EQ(issue.names(kLocation), std::vector<std::string>{"NEWS.TXT"});
}

TEST(DirectorySource, AFileThatMayNotBeOpenedIsError75) {
    if (geteuid() == 0) GTEST_SKIP() << "permissions do not bind the superuser";
    const IssueTree tree;
    tree.write("LOCKED.TXT", "secret");
    ASSERT_EQ(chmod((tree.issue() / "LOCKED.TXT").c_str(), 0), 0);
    const DirectorySource issue(tree.issue().string());
    const Outcome got = open_as_text(issue, "locked.txt");
    EXPECT_EQ(got.error, err::kAccessDenied);
    EXPECT_EQ(got.detail, "access denied: LOCKED.TXT");
}

TEST(DirectorySource, AnIssueThatIsNoDirectoryCannotBeOpened) {
    const IssueTree tree;
    const struct {
        fs::path path;
        const char* message;
    } cases[] = {
        {tree.issue() / "missing", "no such file or directory"},
        {tree.issue() / "NEWS.TXT", "not a directory"},
    };
    for (const auto& c : cases) {
        try {
            const DirectorySource issue(c.path.string());
            ADD_FAILURE() << c.path << " opened";
        } catch (const SourceError& error) {
            EXPECT_STREQ(error.what(), c.message) << c.path;
        }
    }
}

}  // namespace
}  // namespace vortlen
