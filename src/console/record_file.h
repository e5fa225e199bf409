// Record files: fixed 128-byte records read one after the other. Opened read-only; a missing
// file reads as empty and is never created, so viewing writes nothing.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace vortlen {

class RecordFile {
public:
    static constexpr std::size_t kRecordBytes = 128;
    using Record = std::array<std::uint8_t, kRecordBytes>;

    // Takes ownership of `fd` (read-only); -1 stands for a missing file, which reads as empty.
    // `name` names the file in error reports.
    RecordFile(int fd, std::string name);
    ~RecordFile();
    RecordFile(const RecordFile&) = delete;
    RecordFile& operator=(const RecordFile&) = delete;

    // Moves on to the next record (the first call reads record 1) and reads it into `buffer`:
    // what is left of the file, zero bytes after it. A failing read is the mapped error at
    // `location`.
    void read_next(Record& buffer, int location);

    std::int64_t record_number() const { return record_number_; }

private:
    int fd_ = -1;
    std::string name_;
    std::int64_t record_number_ = 0;
};

}  // namespace vortlen
