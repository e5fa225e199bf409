#include "console/record_file.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

#include "console/errors.h"

namespace vortlen {

RecordFile::RecordFile(int fd, std::string name) : fd_(fd), name_(std::move(name)) {}

RecordFile::~RecordFile() {
    if (fd_ >= 0) ::close(fd_);
}

void RecordFile::read_next(Record& buffer, int location) {
    ++record_number_;
    std::size_t filled = 0;
    if (fd_ >= 0) {
        const auto start = static_cast<off_t>((record_number_ - 1) * std::int64_t{kRecordBytes});
        while (filled < kRecordBytes) {
            const ssize_t got = ::pread(fd_, buffer.data() + filled, kRecordBytes - filled,
                                        start + static_cast<off_t>(filled));
            if (got < 0) {
                if (errno == EINTR) continue;
                throw file_error(errno, location, name_);
            }
            if (got == 0) break;
            filled += static_cast<std::size_t>(got);
        }
    }
    std::memset(buffer.data() + filled, 0, kRecordBytes - filled);
}

}  // namespace vortlen
