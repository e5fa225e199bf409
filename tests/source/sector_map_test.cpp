#include "source/disk/sector_map.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <utility>
#include <vector>

namespace vortlen::disk {
namespace {

TEST(SectorMap, FindsSectorsByPlaceAndNumberAndKeepsTrackOrder) {
    SectorMap map;
    const auto bytes = map.keep(std::vector<std::uint8_t>(512, 0xE5));
    map.add(17, 0,
            Sector{17, 0, 3, Density::kSingle, kDeletedDataMark, false, bytes.subspan(0, 256)});
    map.add(17, 0,
            Sector{17, 0, 1, Density::kSingle, kNormalDataMark, false, bytes.subspan(256, 256)});
    map.add(2, 1, Sector{2, 1, 0, Density::kDouble, kNormalDataMark, true, bytes.subspan(0, 256)});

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

// What a test reader was asked: the tracks it read and the sectors whose CRCs it checked, as
// cylinder * 100 + side * 10 + the sector's place on its track.
struct ReaderLog {
    std::vector<int> reads;
    std::vector<int> checks;
};

// Four cylinders of two sides, sectors 0 to 2 on each track but the last of side 1, which is
// empty; every sector but the second of cylinder 1, side 0 passes its CRCs. Each sector's data
// is one byte of the track's own bytes, its value the sector's number.
class TestTracks final : public TrackReader {
public:
    explicit TestTracks(ReaderLog& log) : log_(log) {}

    void read(int cylinder, int side, std::vector<Found>& found,
              std::vector<std::uint8_t>& bytes) const override {
        log_.reads.push_back(cylinder * 100 + side * 10);
        if (cylinder == 3 && side == 1) return;
        bytes = {0, 1, 2};
        for (std::uint8_t number = 0; number < 3; ++number) {
            Sector sector;
            sector.id_cylinder = static_cast<std::uint8_t>(cylinder);
            sector.id_side = static_cast<std::uint8_t>(side);
            sector.number = number;
            sector.data = std::span<const std::uint8_t>(bytes).subspan(number, 1);
            found.push_back(
                {sector, static_cast<std::uint32_t>(cylinder * 100 + side * 10 + number)});
        }
    }

    bool crc_error(int, int, const Sector&, std::uint32_t fields) const override {
        log_.checks.push_back(static_cast<int>(fields));
        return fields == 101;
    }

private:
    ReaderLog& log_;
};

TEST(SectorMap, ReadsTracksOnDemandAndChecksSectorsBeforeHandingThemOut) {
    ReaderLog log;
    SectorMap map;
    map.read_on_demand(std::make_unique<TestTracks>(log), 4, 2);
    EXPECT_TRUE(log.reads.empty());

    const Sector* damaged = map.find(1, 0, 1);
    ASSERT_NE(damaged, nullptr);
    EXPECT_TRUE(damaged->crc_error);
    EXPECT_EQ(damaged->data[0], 1);
    EXPECT_FALSE(map.find(1, 0, 2)->crc_error);
    EXPECT_EQ(map.find(1, 0, 1), damaged);
    EXPECT_EQ(log.reads, (std::vector<int>{100}));
    EXPECT_EQ(log.checks, (std::vector<int>{101, 102}));

    const std::span<const Sector> track = map.track(1, 0);
    ASSERT_EQ(track.size(), 3u);
    EXPECT_FALSE(track[0].crc_error);
    EXPECT_TRUE(track[1].crc_error);
    EXPECT_EQ(log.checks, (std::vector<int>{101, 102, 100}));

    // The bounds: the last cylinder's tracks, then side 1 from the last cylinder down.
    EXPECT_EQ(map.cylinders(), 4);
    EXPECT_EQ(map.sides(), 2);
    EXPECT_EQ(log.reads, (std::vector<int>{100, 300, 310, 210}));

    // A sector added to a track not read yet comes after the reader's.
    map.add(0, 1, Sector{0, 1, 9, Density::kDouble, kNormalDataMark, true, track[0].data});
    ASSERT_EQ(map.track(0, 1).size(), 4u);
    EXPECT_EQ(map.track(0, 1)[3].number, 9);
    EXPECT_TRUE(map.track(0, 1)[3].crc_error);
    EXPECT_EQ(log.reads.back(), 10);
    EXPECT_EQ(log.reads.size(), 5u);

    EXPECT_THROW(map.read_on_demand(std::make_unique<TestTracks>(log), 1, 1), std::logic_error);
    EXPECT_THROW(SectorMap().read_on_demand(std::make_unique<TestTracks>(log), 97, 1),
                 std::out_of_range);
}

}  // namespace
}  // namespace vortlen::disk
