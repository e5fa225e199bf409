// samples/issue12.dsk holds the sample issue: every file of samples/issue, byte for byte, under its
// own name, after the two system files FORMAT writes.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "disk_fixtures.h"
#include "real_disks.h"
#include "source/disk/disk_image.h"

namespace vortlen {
namespace {

TEST(SampleDisk, HoldsEveryFileOfTheSampleIssue) {
    const std::filesystem::path samples = VORTLEN_SOURCE_DIR "/samples";
    const auto source = open_disk_image(test::read_bytes(samples / "issue12.dsk"));
    std::set<std::string> listed;
    for (const SourceEntry& entry : source->list()) {
        EXPECT_EQ(entry.problem, "") << entry.name;
        listed.insert(entry.name);
    }
    std::set<std::string> expected = {"BOOT.SYS", "DIR.SYS"};
    for (const auto& file : std::filesystem::directory_iterator(samples / "issue")) {
        const std::string name = file.path().filename().string();
        expected.insert(name);
        const auto opened = source->open(name, 0);
        ASSERT_NE(opened, nullptr) << name;
        const disk::testing::ReadResult read = disk::testing::read_whole(*opened);
        EXPECT_EQ(read.failure, 0) << name;
        EXPECT_EQ(read.bytes, test::read_bytes(file.path())) << name;
    }
    EXPECT_EQ(listed, expected);
}

}  // namespace
}  // namespace vortlen
