// Record files: 128-byte records read in turn, zero-filled past the end, opened read-only and
// never created.
#include "console/record_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "console/files.h"
#include "support/temp_directory.h"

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
    const TempDirectory directory;
    TempDirectory::write_file("PICTURE.HR", two_hundred_bytes());
    const auto file = open_record_file("PICTURE.HR", kLocation);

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

TEST(RecordFile, AMissingFileReadsAsZerosAndIsNeverCreated) {
    const TempDirectory directory;
    const auto file = open_record_file("MISSING.HR  ", kLocation);
    for (int n = 1; n <= 3; ++n) {
        RecordFile::Record record = filled_with(0xEE);
        file->read_next(record, kLocation);
        EXPECT_EQ(record, filled_with(0)) << "record " << n;
    }
    EXPECT_TRUE(TempDirectory::entries().empty());
}

TEST(RecordFile, AReadOnlyFileOpensReadOnlyAndStaysUnchanged) {
    const TempDirectory directory;
    TempDirectory::write_file("SHOT.HR", two_hundred_bytes());
    ASSERT_EQ(chmod("SHOT.HR", 0444), 0);
    const auto modified_before = std::filesystem::last_write_time("SHOT.HR");
    {
        const auto file = open_record_file("shot.hr", kLocation);
        const int flags = open_flags_of("SHOT.HR");
        ASSERT_NE(flags, -1) << "no descriptor open for the file";
        EXPECT_EQ(flags & O_ACCMODE, O_RDONLY);
        EXPECT_NE(flags & O_CLOEXEC, 0);
        RecordFile::Record record{};
        file->read_next(record, kLocation);
        EXPECT_EQ(record[0], 1);
    }
    EXPECT_EQ(open_flags_of("SHOT.HR"), -1) << "the file stays open after the RecordFile";
    EXPECT_EQ(std::filesystem::last_write_time("SHOT.HR"), modified_before);
    EXPECT_EQ(std::filesystem::file_size("SHOT.HR"), 200u);
    EXPECT_EQ(TempDirectory::entries(), std::vector<std::string>{"SHOT.HR"});
}

}  // namespace
}  // namespace vortlen
