// The three real disk images, checked against what was read off them by hand: the geometry, the
// sector IDs in their order on each track, the data marks, and sector contents at their place in
// the file.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "real_disks.h"
#include "source/disk/image_format.h"

namespace vortlen::disk {
namespace {

std::vector<int> numbers_on(const SectorMap& map, int cylinder, int side) {
    std::vector<int> numbers;
    for (const Sector& sector : map.track(cylinder, side)) numbers.push_back(sector.number);
    return numbers;
}

bool same_bytes(std::span<const std::uint8_t> data, const std::vector<std::uint8_t>& image,
                std::size_t offset) {
    return offset + data.size() <= image.size() &&
           std::equal(data.begin(), data.end(),
                      image.begin() + static_cast<std::ptrdiff_t>(offset));
}

// TRSDOS 2.x, Model I: 35 cylinders of ten 256-byte sectors, 0 to 9 in order; the boot sector
// names cylinder 17 as the directory's.
TEST(RealJv1, Aigames1HasThirtyFiveSingleDensityCylindersAndItsDirectoryOnSeventeen) {
    VORTLEN_READ_REAL_DISK("aigames1.dsk", image);
    ASSERT_EQ(detect_image_format(image), ImageFormat::kJv1);
    const SectorMap map = load_image(image, ImageFormat::kJv1);
    EXPECT_EQ(map.cylinders(), 35);
    EXPECT_EQ(map.sides(), 1);
    const std::vector<int> in_order = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
    for (int cylinder = 0; cylinder < 35; ++cylinder) {
        ASSERT_EQ(numbers_on(map, cylinder, 0), in_order) << cylinder;
        for (const Sector& sector : map.track(cylinder, 0)) {
            EXPECT_EQ(sector.density, Density::kSingle);
            EXPECT_EQ(sector.data.size(), 256u);
            EXPECT_EQ(sector.data_mark, cylinder == 17 ? kJv1DirectoryMark : kNormalDataMark);
            EXPECT_FALSE(sector.crc_error);
        }
    }
    EXPECT_EQ(map.find(0, 0, 0)->data[2], 17);  // the boot sector's directory cylinder
    EXPECT_TRUE(same_bytes(map.find(17, 0, 0)->data, image, 17 * 2560));
    EXPECT_TRUE(same_bytes(map.find(34, 0, 9)->data, image, image.size() - 256));
}

// TRSDOS 6 on 80 single-density cylinders, one side: 800 headers used, 2,101 free after them.
// Each track holds ten 256-byte sectors laid out with an interleave that shifts from cylinder to
// cylinder and repeats every ten; the directory cylinder 17 carries the mark FAh.
TEST(RealJv3, UtilityHasEightyInterleavedCylindersAndItsDirectoryMarkedOnSeventeen) {
    VORTLEN_READ_REAL_DISK("utility.dsk", image);
    ASSERT_EQ(detect_image_format(image), ImageFormat::kJv3);
    const SectorMap map = load_image(image, ImageFormat::kJv3);
    EXPECT_EQ(map.cylinders(), 80);
    EXPECT_EQ(map.sides(), 1);
    EXPECT_EQ(numbers_on(map, 0, 0), (std::vector<int>{0, 5, 1, 6, 2, 7, 3, 8, 4, 9}));
    EXPECT_EQ(numbers_on(map, 1, 0), (std::vector<int>{8, 4, 9, 0, 5, 1, 6, 2, 7, 3}));
    EXPECT_EQ(numbers_on(map, 17, 0), (std::vector<int>{9, 0, 5, 1, 6, 2, 7, 3, 8, 4}));
    for (int cylinder = 0; cylinder < 80; ++cylinder) {
        EXPECT_EQ(numbers_on(map, cylinder, 0), numbers_on(map, cylinder % 10, 0)) << cylinder;
        for (const Sector& sector : map.track(cylinder, 0)) {
            EXPECT_EQ(sector.id_cylinder, cylinder);
            EXPECT_EQ(sector.density, Density::kSingle);
            EXPECT_EQ(sector.data.size(), 256u);
            EXPECT_EQ(sector.data_mark, cylinder == 17 ? 0xFA : kNormalDataMark);
            EXPECT_FALSE(sector.crc_error);
        }
    }
    EXPECT_TRUE(same_bytes(map.find(0, 0, 0)->data, image, 34 * 256));  // the first sector's data
    EXPECT_EQ(map.find(0, 0, 0)->data[2], 17);  // the boot sector's directory cylinder
    EXPECT_TRUE(same_bytes(map.track(79, 0).back().data, image, image.size() - 256));
}

// NEWDOS/80 on 40 single-density tracks of 6,528 bytes, one side, single-density bytes stored
// once (options 50h). Ten 256-byte sectors a track, every ID and data CRC good, the data mark
// 17 bytes after the ID field (18 once, on cylinder 38), the interleave repeating every ten
// cylinders, and the directory's cylinder 17 marked FAh.
TEST(RealDmk, Esnd16HasFortySingleDensityTracksAndItsDirectoryMarkedOnSeventeen) {
    VORTLEN_READ_REAL_DISK("esnd-16.dmk", image);
    ASSERT_EQ(detect_image_format(image), ImageFormat::kDmk);
    const SectorMap map = load_image(image, ImageFormat::kDmk);
    EXPECT_EQ(map.cylinders(), 40);
    EXPECT_EQ(map.sides(), 1);
    EXPECT_EQ(numbers_on(map, 0, 0), (std::vector<int>{4, 9, 0, 5, 1, 6, 2, 7, 3, 8}));
    EXPECT_EQ(numbers_on(map, 1, 0), (std::vector<int>{7, 3, 8, 4, 9, 0, 5, 1, 6, 2}));
    EXPECT_EQ(numbers_on(map, 17, 0), (std::vector<int>{8, 4, 9, 0, 5, 1, 6, 2, 7, 3}));
    for (int cylinder = 0; cylinder < 40; ++cylinder) {
        EXPECT_EQ(numbers_on(map, cylinder, 0), numbers_on(map, cylinder % 10, 0)) << cylinder;
        for (const Sector& sector : map.track(cylinder, 0)) {
            EXPECT_EQ(sector.id_cylinder, cylinder);
            EXPECT_EQ(sector.id_side, 0);
            EXPECT_EQ(sector.density, Density::kSingle);
            EXPECT_EQ(sector.data.size(), 256u);
            EXPECT_EQ(sector.data_mark, cylinder == 17 ? 0xFA : kNormalDataMark);
            EXPECT_FALSE(sector.crc_error);
        }
    }
    // The first sector of the first track: its ID field at 90h in the track, its data after
    // the 7-byte ID field, 17 gap bytes and the mark.
    EXPECT_TRUE(same_bytes(map.find(0, 0, 4)->data, image, 16 + 0x90 + 7 + 17 + 1));
}

}  // namespace
}  // namespace vortlen::disk
