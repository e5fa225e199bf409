#include "source/open/open_issue.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "source/archive/archive_members.h"
#include "source/directory_source.h"
#include "source/disk/disk_image.h"
#include "source/errno_words.h"
#include "source/fd_source.h"
#include "source/issue_members.h"
#include "source/folder_beneath.h"
#include "source/source_error.h"
#include "source/source_limits.h"
#include "source/unique_fd.h"

namespace vortlen {

namespace {

// Enough of a file's start for every archive's signature.
constexpr std::size_t kHeadBytes = 512;

constexpr const char* kNoKind = "not a directory, archive or TRS-80 disk image";

[[noreturn]] void fail_with_errno() { throw SourceError(errno_words(errno)); }

// Up to `count` bytes from `offset` into `into`; fewer only at the end of the file.
std::size_t read_into(int fd, std::uint8_t* into, std::size_t count, off_t offset) {
    const ssize_t got = read_fully_at(fd, into, count, offset);
    if (got < 0) fail_with_errno();
    return static_cast<std::size_t>(got);
}

std::vector<std::uint8_t> read_at(int fd, std::size_t count, off_t offset) {
    std::vector<std::uint8_t> bytes(count);
    bytes.resize(read_into(fd, bytes.data(), count, offset));
    return bytes;
}

std::unique_ptr<IssueSource> open_file(const std::string& path) {
    // Never waiting, never taking a terminal: the path was looked at, but may have changed.
    int error = 0;
    const UniqueFd file = open_host_path(path, O_RDONLY | O_NONBLOCK | O_NOCTTY, error);
    if (!file) throw SourceError(errno_words(error));
    IssueFile content = read_issue_file(file.get());
    switch (content.kind) {
        case IssueFile::Kind::kArchive:
            return issue_from_members(std::move(content.members));
        case IssueFile::Kind::kDiskImage:
            return std::move(content.image);
        default:
            throw SourceError(content.why_none);
    }
}

}  // namespace

IssueFile read_issue_file(int fd, ReadBudget* budget) {
    if (budget == nullptr) {
        // Read alone, a file is bounded as a file found on a shelf is (what it expands to, its
        // members, its directory), and a budget it spends is what is wrong with it.
        FileBudget own;
        try {
            return read_issue_file(fd, &own);
        } catch (const BudgetSpent& spent) {
            throw SourceError(spent.what());
        }
    }
    IssueFile content;
    struct stat status {};
    if (::fstat(fd, &status) != 0) fail_with_errno();
    content.why_none = kNoKind;
    if (!S_ISREG(status.st_mode)) return content;
    const std::vector<std::uint8_t> head = read_at(fd, kHeadBytes, 0);
    if (looks_like_archive(head)) {
        content.kind = IssueFile::Kind::kArchive;
        content.members = read_archive_members(fd, head, status.st_size, budget);
        return content;
    }
    if (static_cast<std::uint64_t>(status.st_size) > kMaxImageBytes) {
        content.why_none =
            "not a directory or an archive, and larger than any TRS-80 disk image (" +
            std::to_string(kMaxImageBytes / kMiB) + " MiB)";
        return content;
    }
    // As much as the file holds and a byte more (a file that grows is read no further than the
    // bound), into memory never cleared first: the image is read once, and the sector map keeps
    // this very copy.
    const std::size_t wanted =
        static_cast<std::size_t>(std::min<std::uint64_t>(status.st_size, kMaxImageBytes)) + 1;
    auto buffer = std::make_unique_for_overwrite<std::uint8_t[]>(wanted);
    // The head already read is the image's start.
    const std::size_t start = std::min(head.size(), wanted);
    std::copy_n(head.begin(), start, buffer.get());
    const std::size_t rest =
        read_into(fd, buffer.get() + start, wanted - start, static_cast<off_t>(start));
    const std::span<const std::uint8_t> image(buffer.get(), start + rest);
    if (image.size() > kMaxImageBytes || !looks_like_disk_image(image)) return content;
    content.kind = IssueFile::Kind::kDiskImage;
    content.image = open_disk_image(image, std::shared_ptr<const void>(std::move(buffer)));
    return content;
}

std::unique_ptr<IssueSource> open_issue(const std::string& path) {
    // A look before anything is opened: a FIFO or a device is named for what it is, unopened.
    struct stat status {};
    if (const int error = look_at_host_path(path, status); error != 0) {
        throw SourceError(errno_words(error));
    }
    if (S_ISDIR(status.st_mode)) return std::make_unique<DirectorySource>(path);
    if (!S_ISREG(status.st_mode)) throw SourceError(kNoKind);
    return open_file(path);
}

}  // namespace vortlen
