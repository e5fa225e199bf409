#include "source/fd_source.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace vortlen {

ssize_t read_fully_at(int fd, std::uint8_t* into, std::size_t count, std::int64_t offset) {
    std::size_t filled = 0;
    while (filled < count) {
        const ssize_t got = ::pread(fd, into + filled, count - filled,
                                    static_cast<off_t>(offset + static_cast<std::int64_t>(filled)));
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return -1;
        if (got == 0) break;
        filled += static_cast<std::size_t>(got);
    }
    return static_cast<ssize_t>(filled);
}

FdSource::~FdSource() {
    if (fd_ >= 0) ::close(fd_);
}

std::int64_t FdSource::known_size() const {
    struct stat status {};
    if (::fstat(fd_, &status) != 0 || !S_ISREG(status.st_mode)) return -1;
    return static_cast<std::int64_t>(status.st_size);
}

ssize_t FdSource::read(std::uint8_t* into, std::size_t count) {
    std::size_t filled = 0;
    while (filled < count) {
        if (chunk_position_ == chunk_length_) {
            const ssize_t got = read_chunk();
            if (got < 0) return got;
            if (got == 0) break;
        }
        const std::size_t given = std::min(count - filled, chunk_length_ - chunk_position_);
        std::memcpy(into + filled, chunk_.data() + chunk_position_, given);
        chunk_position_ += given;
        filled += given;
    }
    return static_cast<ssize_t>(filled);
}

ssize_t FdSource::read_chunk() {
    if (file_ended_) return 0;
    for (;;) {
        const ssize_t got = ::read(fd_, chunk_.data(), chunk_.size());
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return -errno;
        if (got == 0) file_ended_ = true;
        chunk_position_ = 0;
        chunk_length_ = static_cast<std::size_t>(got);
        return got;
    }
}

}  // namespace vortlen
