// Record files: 128-byte records read in turn, zero-filled past the end; a missing one reads as
// zeros.
#include "console/record_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <string>

#include "console/errors.h"
#include "console/files.h"
#include "support/named_files.h"
#include "support/test_support.h"

namespace vortlen {
namespace {

constexpr int kLocation = 40;

RecordFile::Record filled_with(std::uint8_t value) {
    RecordFile::Record record{};
    record.fill(value);
    return record;
}

// 200 bytes, byte i holding i + 1, so that no data byte is zero.
std::string two_hundred_bytes() {
    std::string bytes;
    for (int i = 0; i < 200; ++i) bytes += static_cast<char>(i + 1);
    return bytes;
}

TEST(RecordFile, ReadsWholeRecordsThenZeroFillsPastTheEnd) {
    NamedFiles issue;
    issue.add("PICTURE.HR", two_hundred_bytes());
    const auto file = open_record_file(issue, "PICTURE.HR", kLocation);

    RecordFile::Record record = filled_with(0xEE);
    file->read_next(record, kLocation);
    EXPECT_EQ(file->record_number(), 1);
    for (std::size_t i = 0; i < 128; ++i) EXPECT_EQ(record[i], i + 1) << i;

    record = filled_with(0xEE);
    file->read_next(record, kLocation);
    for (std::size_t i = 0; i < 72; ++i) EXPECT_EQ(record[i], 129 + i) << i;
    for (std::size_t i = 72; i < 128; ++i) EXPECT_EQ(record[i], 0) << i;

    for (int later = 3; later <= 5; ++later) {
        record = filled_with(0xEE);
        file->read_next(record, kLocation);
        EXPECT_EQ(file->record_number(), later);
        EXPECT_EQ(record, filled_with(0)) << "record " << later;
    }
}

TEST(RecordFile, AMissingFileReadsAsZeros) {
    const NamedFiles issue{"MISSING.H", "ISSING.HR"};
    const auto file = open_record_file(issue, "MISSING.HR  ", kLocation);
    for (int n = 1; n <= 3; ++n) {
        RecordFile::Record record = filled_with(0xEE);
        file->read_next(record, kLocation);
        EXPECT_EQ(record, filled_with(0)) << "record " << n;
    }
}

// Gives one full record of 0x55, then fails as a damaged sector of a disk image does.
class DamagedAfterOneRecord final : public ByteSource {
public:
    ssize_t read(std::uint8_t* into, std::size_t count) override {
        if (reads_++ > 0) return -EBADMSG;
        std::fill(into, into + count, std::uint8_t{0x55});
        return static_cast<ssize_t>(count);
    }

private:
    int reads_ = 0;
};

TEST(RecordFile, ARecordThatCannotBeReadIsTheReadsError) {
    RecordFile file(std::make_unique<DamagedAfterOneRecord>(), "PIC.HR");
    RecordFile::Record record{};
    file.read_next(record, kLocation);
    EXPECT_EQ(record, filled_with(0x55));
    EXPECT_TRUE(ends_in_fatal([&] { file.read_next(record, kLocation + 1); }, err::kReadError,
                              kLocation + 1, "read error: PIC.HR"));
}

}  // namespace
}  // namespace vortlen
