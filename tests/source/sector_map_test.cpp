#include "source/disk/sector_map.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace vortlen::disk {
namespace {

TEST(SectorMap, FindsSectorsByPlaceAndNumberAndKeepsTrackOrder) {
    SectorMap map;
    const auto bytes = map.keep(std::vector<std::uint8_t>(512, 0xE5));
    map.add(17, 0, Sector{17, 0, 3, Density::single, kDeletedDataMark, false, bytes.subspan(0, 256)});
    map.add(17, 0, Sector{17, 0, 1, Density::single, kNormalDataMark, false, bytes.subspan(256, 256)});
    map.add(2, 1, Sector{2, 1, 0, Density::double_, kNormalDataMark, true, bytes.subspan(0, 256)});

    ASSERT_NE(map.find(17, 0, 1), nullptr);
    EXPECT_EQ(map.find(17, 0, 1)->data.data(), bytes.data() + 256);
    EXPECT_EQ(map.find(17, 0, 2), nullptr);
    EXPECT_EQ(map.find(17, 1, 1), nullptr);
    EXPECT_EQ(map.find(200, 0, 1), nullptr);
    ASSERT_EQ(map.track(17, 0).size(), 2u);
    EXPECT_EQ(map.track(17, 0)[0].number, 3);
    EXPECT_TRUE(map.find(2, 1, 0)->crc_error);
    EXPECT_EQ(map.cylinders(), 18);
    EXPECT_EQ(map.sides(), 2);
    EXPECT_THROW(map.add(SectorMap::kMaxCylinders, 0, Sector{}), std::out_of_range);
    EXPECT_THROW(map.add(0, 2, Sector{}), std::out_of_range);
}

}  // namespace
}  // namespace vortlen::disk
