#include "console/record_file.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "console/errors.h"

namespace vortlen {

RecordFile::RecordFile(std::unique_ptr<ByteSource> bytes, std::string name)
    : bytes_(std::move(bytes)), name_(std::move(name)), ended_(bytes_ == nullptr) {}

void RecordFile::read_next(Record& buffer, int location) {
    ++record_number_;
    std::size_t filled = 0;
    if (!ended_) {
        const ssize_t got = bytes_->read(buffer.data(), kRecordBytes);
        if (got < 0) throw file_error(static_cast<int>(-got), location, name_);
        filled = std::min(static_cast<std::size_t>(got), kRecordBytes);
        if (filled < kRecordBytes) ended_ = true;
    }
    std::memset(buffer.data() + filled, 0, kRecordBytes - filled);
}

}  // namespace vortlen
