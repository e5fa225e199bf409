/*
 * Settles by the first bytes whether an archive is a ZIP or an LHA file and hands it to the reader
 * of that kind. An archive comes in on a descriptor or as bytes in memory; the short descriptor
 * form only gathers the head and the size and passes them to the longer one. ZIP is asked about
 * first each time, and bytes that are neither end in a SourceError.
 */
#include "source/archive/archive_members.h"

#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "source/archive/lha_data.h"
#include "source/archive/lha_members.h"
#include "source/archive/zip_bytes.h"
#include "source/archive/zip_members.h"
#include "source/source_error.h"

namespace vortlen {

bool looks_like_archive(std::span<const std::uint8_t> head) {
    return looks_like_zip(head) || looks_like_lha(head);
}

std::vector<MemoryIssueSource::File> read_archive_members(int fd, ReadBudget* budget) {
    struct stat status {};
    if (::fstat(fd, &status) != 0) {
        throw SourceError(std::string("cannot read the archive: ") + std::strerror(errno));
    }
    // An LHA header of level 0 or 1 gives its size in one byte, so it ends by byte 255 + 2 = 257,
    // and its checksum can be tested within these 512.
    std::array<std::uint8_t, 512> head{};
    ssize_t got;
    do {
        // Reading at offset 0 leaves the descriptor's own position as it was.
        got = ::pread(fd, head.data(), head.size(), 0);
    } while (got < 0 && errno == EINTR);
    if (got < 0) throw SourceError(std::string("cannot read the archive: ") + std::strerror(errno));
    // Only the bytes that were read are passed on, so the zeros after a short file's end are not
    // taken for its content.
    return read_archive_members(fd, std::span(head).first(static_cast<std::size_t>(got)),
                                status.st_size, budget);
}

std::vector<MemoryIssueSource::File> read_archive_members(int fd,
                                                          std::span<const std::uint8_t> head,
                                                          std::int64_t size, ReadBudget* budget) {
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
        // A write of 0 bytes sets no errno, so ENOSPC is reported in its place; going round again
        // could loop without end.
        if (got <= 0) {
            throw SourceError(std::string("cannot hold the archive: ") +
                              std::strerror(got < 0 ? errno : ENOSPC));
        }
        written += static_cast<std::size_t>(got);
    }
    // The writes left the position at the end, where a reader would find nothing.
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

// The last argument, 0, keeps a TZ that is already set.
void read_the_local_time_zone_once() { ::setenv("TZ", ":/etc/localtime", 0); }

}  // namespace vortlen
