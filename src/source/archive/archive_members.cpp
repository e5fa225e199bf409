#include "source/archive/archive_members.h"

#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "source/archive/lha_members.h"
#include "source/archive/zip_bytes.h"
#include "source/archive/zip_members.h"
#include "source/source_error.h"

namespace vortlen {

namespace {

bool starts_with(std::span<const std::uint8_t> head, std::string_view signature,
                 std::size_t at = 0) {
    if (head.size() < at + signature.size()) return false;
    return std::memcmp(head.data() + at, signature.data(), signature.size()) == 0;
}

// An LHA archive begins with a member's header: "-lh?-" or "-lz?-" at offset 2, the header's
// level (0, 1 or 2) at offset 20, a length that holds the fixed fields, and for levels 0 and 1
// the checksum of the header's bytes when the head holds them all.
bool looks_like_lha(std::span<const std::uint8_t> head) {
    constexpr std::size_t kLevelAt = 20;
    if (head.size() <= kLevelAt) return false;
    if (!starts_with(head, "-l", 2) || (head[4] != 'h' && head[4] != 'z') || head[6] != '-') {
        return false;
    }
    const std::uint8_t level = head[kLevelAt];
    if (level == 2) return (head[0] | head[1] << 8) >= 26;
    if (level > 1) return false;
    const std::size_t fixed = level == 0 ? 22 : 25;  // the bytes after the first two, name aside
    const std::size_t header_size = head[0];
    if (header_size < fixed) return false;
    if (head.size() < header_size + 2) return true;
    std::uint8_t sum = 0;
    for (std::size_t i = 2; i < header_size + 2; ++i)
        sum = static_cast<std::uint8_t>(sum + head[i]);
    return sum == head[1];
}

}  // namespace

bool looks_like_archive(std::span<const std::uint8_t> head) {
    return looks_like_zip(head) || looks_like_lha(head);
}

std::vector<MemoryIssueSource::File> read_archive_members(int fd, ReadBudget* budget) {
    struct stat status {};
    if (::fstat(fd, &status) != 0) {
        throw SourceError(std::string("cannot read the archive: ") + std::strerror(errno));
    }
    std::array<std::uint8_t, 512> head{};
    ssize_t got;
    do {
        got = ::pread(fd, head.data(), head.size(), 0);
    } while (got < 0 && errno == EINTR);
    if (got < 0) throw SourceError(std::string("cannot read the archive: ") + std::strerror(errno));
    return read_archive_members(fd, std::span(head).first(static_cast<std::size_t>(got)),
                                status.st_size, budget);
}

std::vector<MemoryIssueSource::File> read_archive_members(int fd,
                                                          std::span<const std::uint8_t> head,
                                                          std::int64_t size,
                                                          ReadBudget* budget) {
    if (looks_like_zip(head)) return read_zip_members(fd, size, budget);
    if (looks_like_lha(head)) return read_lha_members(fd, size, budget);
    throw SourceError("not a ZIP or LHA archive");
}

UniqueFd memory_file_of(std::span<const std::uint8_t> bytes) {
    UniqueFd file(::memfd_create("archive", MFD_CLOEXEC));
    if (!file) throw SourceError(std::string("cannot hold the archive: ") + std::strerror(errno));
    std::size_t written = 0;
    while (written < bytes.size()) {
        const ssize_t got = ::write(file.get(), bytes.data() + written, bytes.size() - written);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) {
            throw SourceError(std::string("cannot hold the archive: ") +
                              std::strerror(got < 0 ? errno : ENOSPC));
        }
        written += static_cast<std::size_t>(got);
    }
    if (::lseek(file.get(), 0, SEEK_SET) != 0) {
        throw SourceError(std::string("cannot hold the archive: ") + std::strerror(errno));
    }
    return file;
}

std::vector<MemoryIssueSource::File> read_archive_bytes(const std::vector<std::uint8_t>& bytes,
                                                        ReadBudget* budget) {
    // Read where the bytes lie: an archive inside another is held once, by its member.
    if (looks_like_zip(bytes)) return read_zip_members(std::span(bytes), budget);
    if (looks_like_lha(bytes)) return read_lha_members(std::span(bytes), budget);
    throw SourceError("not a ZIP or LHA archive");
}

void read_the_local_time_zone_once() { ::setenv("TZ", ":/etc/localtime", 0); }

}  // namespace vortlen
