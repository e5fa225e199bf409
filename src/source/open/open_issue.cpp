#include "source/open/open_issue.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdint>
#include <vector>

#include "source/archive/archive_members.h"
#include "source/directory_source.h"
#include "source/disk/disk_image.h"
#include "source/errno_words.h"
#include "source/issue_members.h"
#include "source/source_error.h"
#include "source/unique_fd.h"

namespace vortlen {

namespace {

// No floppy image comes near this; a larger file is read no further.
constexpr std::size_t kMaxImageBytes = std::size_t{16} << 20;
// Enough of a file's start for every archive's signature.
constexpr std::size_t kHeadBytes = 512;

constexpr const char* kNoKind = "not a directory, archive or TRS-80 disk image";

[[noreturn]] void fail_with_errno() { throw SourceError(errno_words(errno)); }

// Up to `count` bytes from `offset`, fewer only at the end of the file.
std::vector<std::uint8_t> read_at(int fd, std::size_t count, off_t offset) {
    std::vector<std::uint8_t> bytes(count);
    std::size_t filled = 0;
    while (filled < count) {
        const ssize_t got =
            ::pread(fd, bytes.data() + filled, count - filled, offset + static_cast<off_t>(filled));
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) fail_with_errno();
        if (got == 0) break;
        filled += static_cast<std::size_t>(got);
    }
    bytes.resize(filled);
    return bytes;
}

std::unique_ptr<IssueSource> open_file(const std::string& path) {
    // Never waiting, never taking a terminal: the path was looked at, but may have changed.
    const UniqueFd file(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (!file) fail_with_errno();
    struct stat status {};
    if (::fstat(file.get(), &status) != 0) fail_with_errno();
    if (!S_ISREG(status.st_mode)) throw SourceError(kNoKind);
    if (looks_like_archive(read_at(file.get(), kHeadBytes, 0))) {
        if (::lseek(file.get(), 0, SEEK_SET) != 0) fail_with_errno();
        return issue_from_members(read_archive_members(file.get()));
    }
    if (static_cast<std::uint64_t>(status.st_size) > kMaxImageBytes) {
        throw SourceError(
            "not a directory or an archive, and larger than any TRS-80 disk image"
            " (16 MiB)");
    }
    // As much as the file holds and a byte more (a file that grows is read no further than the
    // bound): a buffer of the bound's size would be cleared on every opening.
    const std::size_t held = static_cast<std::size_t>(status.st_size);
    std::vector<std::uint8_t> image = read_at(file.get(), std::min(held, kMaxImageBytes) + 1, 0);
    if (image.size() > kMaxImageBytes || !looks_like_disk_image(image)) throw SourceError(kNoKind);
    return open_disk_image(std::move(image));
}

}  // namespace

std::unique_ptr<IssueSource> open_issue(const std::string& path) {
    // A look before anything is opened: a FIFO or a device is named for what it is, unopened.
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0) fail_with_errno();
    if (S_ISDIR(status.st_mode)) return std::make_unique<DirectorySource>(path);
    if (!S_ISREG(status.st_mode)) throw SourceError(kNoKind);
    return open_file(path);
}

}  // namespace vortlen
