// Record files: fixed 128-byte records read one after the other. Opened read-only; a missing
// file reads as zeros and is never created, so viewing writes nothing.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "console/byte_source.h"

namespace vortlen {

class RecordFile {
public:
    static constexpr std::size_t kRecordBytes = 128;
    using Record = std::array<std::uint8_t, kRecordBytes>;

    // Reads `bytes` from its start; nullptr stands for a missing file, which reads as zeros.
    // `name` names the file in error reports.
    RecordFile(std::unique_ptr<ByteSource> bytes, std::string name);

    // Moves on to the next record (the first call reads record 1) and reads it into `buffer`:
    // what is left of the file, zero bytes after it. Records come in order, so each read
    // continues where the last one stopped. A failing read is the mapped error at `location`.
    void read_next(Record& buffer, int location);

    std::int64_t record_number() const { return record_number_; }

private:
    std::unique_ptr<ByteSource> bytes_;
    std::string name_;
    std::int64_t record_number_ = 0;
    bool ended_ = false;  // a read came back short: the file ends, every later record is zeros
};

}  // namespace vortlen
