#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "source/disk/crc16.h"
#include "source/disk/disk_image.h"
#include "source/disk/image_format.h"
#include "source/disk/write/dos_writer.h"
#include "source/disk/write/image_writers.h"
#include "source/source_error.h"

namespace vortlen::disk {
namespace {

using Bytes = std::vector<std::uint8_t>;

// A sector to put into a test map: its place, its ID and a byte that varies its contents.
struct SectorPlan {
    int cylinder;
    int side;
    int number;
    Density density = Density::kSingle;
    int size = 256;
    std::uint8_t mark = kNormalDataMark;
    bool crc_error = false;
};

// Sector contents that differ from sector to sector and byte to byte.
Bytes contents(const SectorPlan& plan) {
    Bytes bytes(static_cast<std::size_t>(plan.size));
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        bytes[i] = static_cast<std::uint8_t>(i * 7 + plan.cylinder * 31 + plan.side * 101 +
                                             plan.number * 13);
    }
    return bytes;
}

// `blank`: every sector's contents zero bytes, as on a disk nothing was written on.
SectorMap make_map(const std::vector<SectorPlan>& plans, bool blank = false) {
    SectorMap map;
    for (const SectorPlan& plan : plans) {
        Sector sector;
        sector.id_cylinder = static_cast<std::uint8_t>(plan.cylinder);
        sector.id_side = static_cast<std::uint8_t>(plan.side);
        sector.number = static_cast<std::uint8_t>(plan.number);
        sector.density = plan.density;
        sector.data_mark = plan.mark;
        sector.crc_error = plan.crc_error;
        sector.data = map.keep(blank ? Bytes(static_cast<std::size_t>(plan.size), 0) : contents(plan));
        map.add(plan.cylinder, plan.side, sector);
    }
    return map;
}

// The cylinders 0 to `cylinders` - 1 of one side, ten 256-byte sectors each, with the JV1
// directory mark on its cylinder.
std::vector<SectorPlan> jv1_specs(int cylinders) {
    std::vector<SectorPlan> plans;
    for (int cylinder = 0; cylinder < cylinders; ++cylinder) {
        for (int number = 0; number < 10; ++number) {
            const std::uint8_t mark =
                cylinder == kJv1DirectoryCylinder ? kJv1DirectoryMark : kNormalDataMark;
            plans.push_back({cylinder, 0, number, Density::kSingle, 256, mark});
        }
    }
    return plans;
}

void expect_same_sectors(const SectorMap& expected, const SectorMap& actual) {
    ASSERT_EQ(actual.cylinders(), expected.cylinders());
    ASSERT_EQ(actual.sides(), expected.sides());
    for (int cylinder = 0; cylinder < expected.cylinders(); ++cylinder) {
        for (int side = 0; side < expected.sides(); ++side) {
            const auto want = expected.track(cylinder, side);
            const auto got = actual.track(cylinder, side);
            ASSERT_EQ(got.size(), want.size()) << "cylinder " << cylinder << " side " << side;
            for (std::size_t i = 0; i < want.size(); ++i) {
                SCOPED_TRACE("cylinder " + std::to_string(cylinder) + " side " +
                             std::to_string(side) + " sector " + std::to_string(i));
                EXPECT_EQ(got[i].id_cylinder, want[i].id_cylinder);
                EXPECT_EQ(got[i].id_side, want[i].id_side);
                EXPECT_EQ(got[i].number, want[i].number);
                EXPECT_EQ(got[i].density, want[i].density);
                EXPECT_EQ(got[i].data_mark, want[i].data_mark);
                EXPECT_EQ(got[i].crc_error, want[i].crc_error);
                EXPECT_EQ(Bytes(got[i].data.begin(), got[i].data.end()),
                          Bytes(want[i].data.begin(), want[i].data.end()));
            }
        }
    }
}

TEST(Crc16, StartsDoubleDensityFieldsFromThePresetAfterTheSyncBytes) {
    const std::uint8_t sync[] = {0xA1, 0xA1, 0xA1};
    EXPECT_EQ(crc16(kCrcPreset, sync), kCrcAfterSync);
    const std::uint8_t check[] = {'1', '2', '3', '4', '5', '6', '7', '8', '9'};
    EXPECT_EQ(crc16(kCrcPreset, check), 0x29B1);  // the standard check value of CRC-16/CCITT
}

Bytes truncated(Bytes bytes, std::size_t size) {
    bytes.resize(size);
    return bytes;
}

Bytes with_byte(Bytes bytes, std::size_t at, std::uint8_t value) {
    bytes[at] = value;
    return bytes;
}

// --- JV1 ------------------------------------------------------------------------------------

TEST(Jv1, WritesAndReadsBackEveryTrackWithTheDirectoryMarkOnItsCylinder) {
    std::vector<SectorPlan> plans = jv1_specs(kJv1DirectoryCylinder + 1);
    for (int number = 0; number < 4; ++number) plans.push_back({18, 0, number});  // partial
    const SectorMap map = make_map(plans);
    const Bytes image = write_jv1(map);
    ASSERT_EQ(image.size(), 18u * 2560 + 4 * 256);
    EXPECT_EQ(image[17 * 2560 + 3 * 256 + 5], map.find(17, 0, 3)->data[5]);

    const SectorMap loaded = load_image(image, ImageFormat::kJv1);
    expect_same_sectors(map, loaded);
    EXPECT_EQ(loaded.find(17, 0, 9)->data_mark, kJv1DirectoryMark);
    EXPECT_EQ(loaded.find(16, 0, 9)->data_mark, kNormalDataMark);
}

TEST(Jv1, WritesSectorsMissingFromTheMapAsFreshlyFormattedOnes) {
    const SectorMap map = make_map({{0, 0, 7}, {1, 0, 2}});
    const Bytes image = write_jv1(map);
    ASSERT_EQ(image.size(), 2560u + 3 * 256);
    EXPECT_EQ(image[0], 0xE5);
    EXPECT_EQ(image[7 * 256 + 1], map.find(0, 0, 7)->data[1]);
    EXPECT_EQ(image[9 * 256 + 255], 0xE5);
    EXPECT_EQ(image[2560 + 2 * 256], map.find(1, 0, 2)->data[0]);
}

struct Unwritable {
    const char* name;
    SectorPlan plan;
};

class Jv1Unwritable : public testing::TestWithParam<Unwritable> {};

TEST_P(Jv1Unwritable, IsRefusedRatherThanWrittenWrong) {
    EXPECT_THROW(write_jv1(make_map({GetParam().plan})), std::invalid_argument);
}

INSTANTIATE_TEST_SUITE_P(
    Sectors, Jv1Unwritable,
    testing::Values(Unwritable{"DoubleDensity", {0, 0, 0, Density::kDouble}},
                    Unwritable{"Size128", {0, 0, 0, Density::kSingle, 128}},
                    Unwritable{"Number10", {0, 0, 10}}, Unwritable{"SecondSide", {0, 1, 0}},
                    Unwritable{"CrcError", {0, 0, 0, Density::kSingle, 256, 0xFB, true}},
                    Unwritable{"DeletedMarkOffDirectory", {0, 0, 0, Density::kSingle, 256, 0xF8}},
                    Unwritable{"NormalMarkOnDirectory", {17, 0, 0}}),
    [](const auto& test) { return std::string(test.param.name); });

TEST(Jv1, RefusesASectorTwiceOnATrackAndAnIdOfAnotherCylinder) {
    EXPECT_THROW(write_jv1(make_map({{0, 0, 3}, {0, 0, 3}})), std::invalid_argument);
    SectorMap map;
    Sector sector;
    sector.id_cylinder = 4;
    sector.data = map.keep(Bytes(256));
    map.add(3, 0, sector);
    EXPECT_THROW(write_jv1(map), std::invalid_argument);
}

// A file that ends inside a later sector is read around (CutShortImage below).
TEST(Jv1, RefusesImagesOfNoWholeSectorOrOfTooManyTracks) {
    for (const std::size_t size : {0u, 255u, 96u * 2560 + 256}) {
        Bytes image(size, 0);
        EXPECT_THROW(load_image(image, ImageFormat::kJv1), SourceError) << size;
    }
    EXPECT_EQ(load_image(Bytes(96 * 2560, 0), ImageFormat::kJv1).cylinders(), 96);
}

// --- JV3 ------------------------------------------------------------------------------------

// Both sides, both densities, the four sizes, every data mark each density has, a CRC error, and
// the sectors of a track out of numeric order.
std::vector<SectorPlan> mixed_specs() {
    return {
        {0, 0, 4, Density::kSingle, 256},
        {0, 0, 1, Density::kSingle, 128, 0xFA},
        {0, 0, 0, Density::kSingle, 512, 0xF9},
        {0, 0, 2, Density::kSingle, 1024, 0xF8, true},
        {0, 1, 1, Density::kDouble, 256, 0xF8},
        {0, 1, 3, Density::kDouble, 1024},
        {2, 0, 9, Density::kDouble, 128, 0xFB, true},
        {2, 1, 17, Density::kDouble, 512, 0xF8},
    };
}

TEST(Jv3, WritesAndReadsBackSidesDensitiesSizesMarksAndCrcErrors) {
    const SectorMap map = make_map(mixed_specs());
    const Bytes image = write_jv3(map);
    ASSERT_EQ(image.size(), 8704u + 256 + 128 + 512 + 1024 + 256 + 1024 + 128 + 512);
    // The last header: cylinder 2, sector 17, double density, F8h, side 1, 512 bytes.
    EXPECT_EQ(image[7 * 3], 2);
    EXPECT_EQ(image[7 * 3 + 1], 17);
    EXPECT_EQ(image[7 * 3 + 2], 0x80 | 0x20 | 0x10 | 0x03);
    EXPECT_EQ(image[8 * 3], 0xFF);  // the headers left over are free
    EXPECT_EQ(image[8703], 0xFF);   // writable
    EXPECT_EQ(write_jv3(map, {.write_protected = true})[8703], 0x00);

    ASSERT_EQ(detect_image_format(image), ImageFormat::kJv3);
    expect_same_sectors(map, load_image(image, ImageFormat::kJv3));
}

// 2,952 sectors of 128 bytes: more than the first header block holds.
SectorMap map_of_two_jv3_blocks() {
    std::vector<SectorPlan> plans;
    for (int cylinder = 0; cylinder < 82; ++cylinder) {
        for (int side = 0; side < 2; ++side) {
            for (int number = 1; number <= 18; ++number) {
                plans.push_back({cylinder, side, number, Density::kDouble, 128});
            }
        }
    }
    return make_map(plans);
}

// Where the second header block of write_jv3(map_of_two_jv3_blocks()) starts.
constexpr std::size_t kSecondJv3Block = 8704 + 2901 * 128;

TEST(Jv3, PutsTheSectorsPastTheFirstBlockIntoASecondBlockAfterItsData) {
    const SectorMap map = map_of_two_jv3_blocks();
    const Bytes image = write_jv3(map);
    const std::size_t second = kSecondJv3Block;
    ASSERT_EQ(image.size(), second + 8704 + (2952 - 2901) * 128);
    EXPECT_EQ(image[second], 80);  // header 2,902: cylinder 80, side 1, sector 4
    EXPECT_EQ(image[second + 1], 4);
    EXPECT_EQ(image[second + 2], 0x80 | 0x10 | 0x01);
    expect_same_sectors(map, load_image(image, ImageFormat::kJv3));
}

// A first block of three headers: a 256-byte sector, a free header that keeps 1,024 bytes, a
// 128-byte sector; then free headers to the block's end and the data.
Bytes jv3_with_free_header_between() {
    Bytes image(8704, 0xFF);
    const std::uint8_t headers[] = {5, 0, 0x00, 0xFF, 0xFF, 0xFC | 0x01, 5, 1, 0x01};
    std::copy(std::begin(headers), std::end(headers), image.begin());
    image.insert(image.end(), 256, 0x11);
    image.insert(image.end(), 1024, 0x22);
    image.insert(image.end(), 128, 0x33);
    return image;
}

TEST(Jv3, SkipsTheSpaceAFreeHeaderKeeps) {
    const Bytes image = jv3_with_free_header_between();
    ASSERT_EQ(detect_image_format(image), ImageFormat::kJv3);
    const SectorMap map = load_image(image, ImageFormat::kJv3);
    ASSERT_EQ(map.track(5, 0).size(), 2u);
    EXPECT_EQ(map.find(5, 0, 0)->data.size(), 256u);
    ASSERT_EQ(map.find(5, 0, 1)->data.size(), 128u);
    EXPECT_EQ(map.find(5, 0, 1)->data[0], 0x33);
    EXPECT_EQ(map.find(5, 0, 1)->data[127], 0x33);
}

// A sector whose data runs past the file's end is missing, the others read; a short non-IBM
// sector, which no ordinary read finds, is left out.
TEST(Jv3, ReadsAroundASectorCutShortAndLeavesOutAShortNonIbmSector) {
    // The third sector made 256 bytes long, 128 more than the file holds.
    const Bytes cut = with_byte(jv3_with_free_header_between(), 2 * 3 + 2, 0x00);
    EXPECT_EQ(detect_image_format(cut), ImageFormat::kJv3);
    const SectorMap read = load_image(cut, ImageFormat::kJv3);
    EXPECT_EQ(read.damage(),
              std::vector<std::string>{"JV3 image cut short at byte " + std::to_string(cut.size()) +
                                       ": cylinder 5 side 0 sector 1 is missing"});
    ASSERT_EQ(read.track(5, 0).size(), 1u);
    EXPECT_EQ(read.find(5, 0, 0)->data[0], 0x11);
    const SectorMap non_ibm =
        load_image(with_byte(jv3_with_free_header_between(), 0 * 3 + 2, 0x04), ImageFormat::kJv3);
    EXPECT_EQ(non_ibm.find(5, 0, 0), nullptr);
    ASSERT_NE(non_ibm.find(5, 0, 1), nullptr);
    EXPECT_EQ(non_ibm.find(5, 0, 1)->data[0], 0x33);
}

// --- DMK ------------------------------------------------------------------------------------

constexpr std::size_t kDmkHeader = 16;

std::size_t dmk_track_length(const Bytes& image) { return image[2] | image[3] << 8; }

// Where in `image` the ID field of the `index`-th sector of the `track`-th track starts.
std::size_t dmk_id_at(const Bytes& image, std::size_t track, std::size_t index) {
    const std::size_t start = kDmkHeader + track * dmk_track_length(image);
    return start + ((image[start + index * 2] | image[start + index * 2 + 1] << 8) & 0x3FFF);
}

// `image` with the `index`-th sector of the first track's ID byte `field` (1 cylinder, 2 side,
// 3 sector, 4 size code) set to `value` and its CRC made good again; single-byte fields only.
Bytes with_id_byte(Bytes image, std::size_t index, std::size_t field, std::uint8_t value,
                   bool double_density) {
    const std::size_t at = dmk_id_at(image, 0, index);
    image[at + field] = value;
    const std::uint16_t crc =
        crc16(double_density ? kCrcAfterSync : kCrcPreset, std::span(image).subspan(at, 5));
    image[at + 5] = static_cast<std::uint8_t>(crc >> 8);
    image[at + 6] = static_cast<std::uint8_t>(crc);
    return image;
}

struct DmkCase {
    const char* name;
    DmkOptions options;
    bool one_side;
};

class DmkRoundTrip : public testing::TestWithParam<DmkCase> {};

TEST_P(DmkRoundTrip, ReadsBackSidesDensitiesSizesMarksAndCrcErrors) {
    std::vector<SectorPlan> plans = mixed_specs();
    if (GetParam().one_side) {
        std::erase_if(plans, [](const SectorPlan& plan) { return plan.side == 1; });
    }
    const SectorMap map = make_map(plans);
    const Bytes image = write_dmk(map, GetParam().options);
    const DmkOptions& options = GetParam().options;
    EXPECT_EQ(image[0], options.write_protected ? 0xFF : 0x00);
    EXPECT_EQ(image[1], 3);
    EXPECT_EQ(image[4],
              (GetParam().one_side ? 0x10 : 0) | (options.single_density_once ? 0x40 : 0));
    const std::size_t sides = GetParam().one_side ? 1 : 2;
    EXPECT_EQ(image.size(), kDmkHeader + 3 * sides * dmk_track_length(image));

    ASSERT_EQ(detect_image_format(image), ImageFormat::kDmk);
    expect_same_sectors(map, load_image(image, ImageFormat::kDmk));
}

INSTANTIATE_TEST_SUITE_P(
    Options, DmkRoundTrip,
    testing::Values(DmkCase{"SingleDensityDoubled", {}, false},
                    DmkCase{"SingleDensityOnce", {.single_density_once = true}, false},
                    DmkCase{"OneSideWriteProtected", {.write_protected = true}, true},
                    DmkCase{"LongTracks", {.track_length = 0x2940}, false}),
    [](const auto& test) { return std::string(test.param.name); });

TEST(Dmk, StoresSingleDensityBytesTwiceUnlessToldOnce) {
    const SectorMap map = make_map({{0, 0, 3}, {0, 0, 4, Density::kDouble}});
    const Bytes doubled = write_dmk(map);
    const std::size_t sd = dmk_id_at(doubled, 0, 0);
    EXPECT_EQ(Bytes(doubled.begin() + sd, doubled.begin() + sd + 8),
              (Bytes{0xFE, 0xFE, 0, 0, 0, 0, 3, 3}));
    const std::size_t dd = dmk_id_at(doubled, 0, 1);
    EXPECT_EQ(doubled[kDmkHeader + 3] & 0x80, 0x80);  // the second pointer: double density
    EXPECT_EQ(Bytes(doubled.begin() + dd - 3, doubled.begin() + dd + 5),
              (Bytes{0xA1, 0xA1, 0xA1, 0xFE, 0, 0, 4, 1}));
    const Bytes once = write_dmk(map, {.single_density_once = true});
    const std::size_t sd_once = dmk_id_at(once, 0, 0);
    EXPECT_EQ(Bytes(once.begin() + sd_once, once.begin() + sd_once + 5), (Bytes{0xFE, 0, 0, 3, 1}));
}

TEST(Dmk, TakesOptionBit7AsSingleDensityOnceAndIgnoresPointerBit14) {
    const SectorMap map = make_map({{0, 0, 1}, {0, 0, 2, Density::kDouble}});
    const Bytes once = write_dmk(map, {.single_density_once = true});
    expect_same_sectors(map, load_image(with_byte(once, 4, 0x80 | 0x10), ImageFormat::kDmk));
    Bytes flagged = once;
    flagged[kDmkHeader + 1] |= 0x40;  // bit 14 of the first pointer
    expect_same_sectors(map, load_image(flagged, ImageFormat::kDmk));
}

TEST(Dmk, MarksASectorWhoseDataFieldFailsItsCrc) {
    const SectorMap map = make_map({{0, 0, 1, Density::kDouble}, {0, 0, 2}});
    const Bytes image = write_dmk(map, {.single_density_once = true});
    Bytes data_damaged = image;
    data_damaged[dmk_id_at(image, 0, 0) + 7 + 37 + 1 + 100] ^= 0x01;  // gap, mark, byte 100
    const SectorMap loaded = load_image(data_damaged, ImageFormat::kDmk);
    EXPECT_TRUE(loaded.find(0, 0, 1)->crc_error);
    EXPECT_FALSE(loaded.find(0, 0, 2)->crc_error);
}

// A controller passes over an ID field that fails its CRC: the sector is not found, and where a
// good copy stands later on the track, that copy is.
TEST(Dmk, PassesOverASectorWhoseIdFieldFailsItsCrc) {
    const SectorMap map = make_map({{0, 0, 2, Density::kDouble, 128}, {0, 0, 2}, {0, 0, 3}});
    const Bytes image = write_dmk(map, {.single_density_once = true});
    ASSERT_EQ(load_image(image, ImageFormat::kDmk).find(0, 0, 2)->data.size(), 128u);
    Bytes first_damaged = image;
    first_damaged[dmk_id_at(image, 0, 0) + 1] = 7;  // the ID's cylinder, its CRC left as it was
    const SectorMap loaded = load_image(first_damaged, ImageFormat::kDmk);
    ASSERT_NE(loaded.find(0, 0, 2), nullptr);
    EXPECT_EQ(loaded.find(0, 0, 2)->data.size(), 256u);
    EXPECT_FALSE(loaded.find(0, 0, 2)->crc_error);
    EXPECT_EQ(loaded.track(0, 0).size(), 2u);
    Bytes last_damaged = image;
    last_damaged[dmk_id_at(image, 0, 2) + 3] = 4;  // the ID's sector number
    EXPECT_EQ(load_image(last_damaged, ImageFormat::kDmk).find(0, 0, 3), nullptr);
    EXPECT_EQ(load_image(last_damaged, ImageFormat::kDmk).find(0, 0, 4), nullptr);
}

TEST(Dmk, ReadsOnlyTheSizeCodesTwoLowBitsAsTheControllerDoes) {
    const Bytes image = write_dmk(make_map({{0, 0, 1, Density::kDouble}}));
    const SectorMap loaded = load_image(with_id_byte(image, 0, 4, 0xFD, true), ImageFormat::kDmk);
    ASSERT_NE(loaded.find(0, 0, 1), nullptr);
    EXPECT_EQ(loaded.find(0, 0, 1)->data.size(), 256u);
    EXPECT_FALSE(loaded.find(0, 0, 1)->crc_error);
}

TEST(Dmk, LeavesOutASectorWithoutADataMarkOrWhoseDataRunsOffTheTrack) {
    const SectorMap map = make_map({{0, 0, 1}, {0, 0, 2}, {0, 0, 3}});
    const Bytes image = write_dmk(map, {.single_density_once = true});
    Bytes no_mark = image;
    no_mark[dmk_id_at(image, 0, 1) + 7 + 17] = 0x00;  // the second sector's data mark
    const SectorMap without_mark = load_image(no_mark, ImageFormat::kDmk);
    EXPECT_EQ(without_mark.track(0, 0).size(), 2u);
    EXPECT_EQ(without_mark.find(0, 0, 2), nullptr);

    // The last sector of a track cut to its sectors' length, made to claim 1,024 bytes.
    const std::size_t length = dmk_id_at(image, 0, 2) - kDmkHeader + 7 + 17 + 1 + 256 + 2 + 16;
    const Bytes tight = write_dmk(map, {.single_density_once = true, .track_length = int(length)});
    ASSERT_NE(load_image(tight, ImageFormat::kDmk).find(0, 0, 3), nullptr);
    const SectorMap cut = load_image(with_id_byte(tight, 2, 4, 3, false), ImageFormat::kDmk);
    EXPECT_EQ(cut.track(0, 0).size(), 2u);
    EXPECT_EQ(cut.find(0, 0, 3), nullptr);
}

TEST(Dmk, RefusesToWriteWhatItCannotHold) {
    EXPECT_THROW(write_dmk(make_map({{0, 0, 1, Density::kSingle, 256, 0xFC}})),
                 std::invalid_argument);
    EXPECT_THROW(write_dmk(make_map({{0, 0, 1, Density::kSingle, 300}})), std::invalid_argument);
    std::vector<SectorPlan> many;
    for (int number = 0; number < 65; ++number)
        many.push_back({0, 0, number, Density::kDouble, 128});
    EXPECT_THROW(write_dmk(make_map(many)), std::invalid_argument);
    EXPECT_THROW(write_dmk(make_map({{0, 0, 1}}), {.track_length = 300}), std::invalid_argument);
}

Bytes small_dmk() { return write_dmk(make_map({{0, 0, 1}, {1, 0, 1, Density::kDouble}})); }

// --- HFE ------------------------------------------------------------------------------------

constexpr std::size_t kHfeBlock = 512;

std::size_t hfe_word(const Bytes& image, std::size_t at) { return image[at] | image[at + 1] << 8; }

// Byte `index` of side `side`'s samples on the `track`-th track, as the track list places it.
std::size_t hfe_sample_byte(const Bytes& image, std::size_t track, int side, std::size_t index) {
    const std::size_t entry = hfe_word(image, 18) * kHfeBlock + track * 4;
    return hfe_word(image, entry) * kHfeBlock + index / 256 * kHfeBlock +
           static_cast<std::size_t>(side) * 256 + index % 256;
}

// Every track-list entry's block and length set, where given.
Bytes with_hfe_tracks(Bytes image, std::optional<std::uint16_t> block,
                      std::optional<std::uint16_t> length) {
    const std::size_t list = hfe_word(image, 18) * kHfeBlock;
    for (std::size_t track = 0; track < image[9]; ++track) {
        const std::size_t entry = list + track * 4;
        if (block) {
            image[entry] = static_cast<std::uint8_t>(*block);
            image[entry + 1] = static_cast<std::uint8_t>(*block >> 8);
        }
        if (length) {
            image[entry + 2] = static_cast<std::uint8_t>(*length);
            image[entry + 3] = static_cast<std::uint8_t>(*length >> 8);
        }
    }
    return image;
}

Bytes with_text(Bytes bytes, std::size_t at, std::string_view text) {
    std::copy(text.begin(), text.end(), bytes.begin() + static_cast<std::ptrdiff_t>(at));
    return bytes;
}

Bytes small_hfe() { return write_hfe(make_map({{0, 0, 1}, {1, 0, 1, Density::kDouble}})); }

// Single and double density side by side on one track too, sectors out of order, every size,
// every mark, data CRC errors.
std::vector<SectorPlan> hfe_specs() {
    std::vector<SectorPlan> plans = mixed_specs();
    plans.push_back({3, 0, 5, Density::kSingle, 256, 0xF8});
    plans.push_back({3, 0, 2, Density::kDouble, 512, 0xFB, true});
    plans.push_back({3, 0, 7, Density::kSingle, 128, 0xF9});
    plans.push_back({3, 1, 0, Density::kDouble, 256, 0xF8});
    return plans;
}

TEST(Hfe, WritesAndReadsBackSidesDensitiesSizesMarksAndCrcErrors) {
    const SectorMap map = make_map(hfe_specs());
    const Bytes image = write_hfe(map);
    ASSERT_EQ(detect_image_format(image), ImageFormat::kHfe);
    const SectorMap loaded = load_image(image, ImageFormat::kHfe);
    expect_same_sectors(map, loaded);
    EXPECT_TRUE(loaded.damage().empty());
    EXPECT_TRUE(loaded.track(1, 0).empty());
}

// The header as the format's document lays it out, and the samples in its bit order: the gap
// byte 4Eh in double density is the cells 10 01 00 10 01 01 01 00, the first in bit 0, so the
// bytes 49h 2Ah; side 1's samples stand 256 bytes into each block.
TEST(Hfe, LaysOutTheHeaderTrackListAndSamplesAsTheFormatSays) {
    const SectorMap map =
        make_map({{0, 0, 1}, {0, 1, 1}, {1, 0, 1, Density::kDouble}, {1, 1, 2, Density::kDouble}});
    const Bytes image = write_hfe(map);
    EXPECT_EQ(std::string(image.begin(), image.begin() + 8), "HXCPICFE");
    EXPECT_EQ(image[8], 0);      // revision
    EXPECT_EQ(image[9], 2);      // tracks
    EXPECT_EQ(image[10], 2);     // sides
    EXPECT_EQ(image[11], 0x00);  // double density (ISO MFM)
    EXPECT_EQ(hfe_word(image, 12), 250u);
    EXPECT_EQ(hfe_word(image, 18), 1u);  // the track list's block
    EXPECT_EQ(image[22], 0x00);          // cylinder 0 side 0 has an encoding of its own:
    EXPECT_EQ(image[23], 0x02);          // single density (ISO FM)
    EXPECT_EQ(image[24], 0x00);
    EXPECT_EQ(image[25], 0x02);
    const std::size_t length = hfe_word(image, kHfeBlock + 4 + 2);  // cylinder 1's
    EXPECT_EQ(length, 25000u);
    EXPECT_EQ(image.size(), 2 * kHfeBlock + 2 * ((length + kHfeBlock - 1) / kHfeBlock * kHfeBlock));
    for (const int side : {0, 1}) {
        EXPECT_EQ(image[hfe_sample_byte(image, 1, side, 0)], 0x49);
        EXPECT_EQ(image[hfe_sample_byte(image, 1, side, 1)], 0x2A);
    }
    // Single density: the gap byte FFh and its clock are 16 cells of 1, two samples each, the
    // second 0: bytes of 55h.
    EXPECT_EQ(image[hfe_sample_byte(image, 0, 1, 0)], 0x55);
    EXPECT_EQ(image[hfe_sample_byte(image, 0, 1, 9)], 0x55);
}

// One flux change moved in a sector's data fails its CRC; in its ID field the controller passes
// the sector over; a whole side wiped of changes holds nothing.
TEST(Hfe, ChecksBothCrcsOfEverySector) {
    const SectorMap map = make_map({{0, 0, 1, Density::kDouble}, {0, 0, 2, Density::kDouble}});
    const Bytes image = write_hfe(map);
    // The first sector: gap 32, zeros 12, syncs 3, mark; its ID field's bytes follow.
    const std::size_t id = (32 + 12 + 3 + 1) * 2;  // in bytes of samples (16 a byte)
    const std::size_t data = id + (4 + 2 + 22 + 12 + 3 + 1) * 2;
    Bytes bad_data = image;
    bad_data[hfe_sample_byte(image, 0, 0, data + 40)] ^= 0x22;
    const SectorMap damaged = load_image(bad_data, ImageFormat::kHfe);
    ASSERT_EQ(damaged.track(0, 0).size(), 2u);
    EXPECT_TRUE(damaged.find(0, 0, 1)->crc_error);
    EXPECT_FALSE(damaged.find(0, 0, 2)->crc_error);
    Bytes bad_id = image;
    bad_id[hfe_sample_byte(image, 0, 0, id + 4)] ^= 0x22;  // the sector number's cells
    const SectorMap passed_over = load_image(bad_id, ImageFormat::kHfe);
    ASSERT_EQ(passed_over.track(0, 0).size(), 1u);
    EXPECT_EQ(passed_over.track(0, 0)[0].number, 2);
}

// `image`'s samples at another rate, `image`'s header and track list laid out again for them:
// twice the rate (each sample followed by a 0), or half (every second sample, from the first).
Bytes at_bit_rate(const Bytes& image, int rate) {
    const std::size_t tracks = image[9];
    const int sides = image[10];
    std::vector<Bytes> streams;  // a side's bytes of samples, track by track
    for (std::size_t track = 0; track < tracks; ++track) {
        const std::size_t length = hfe_word(image, hfe_word(image, 18) * kHfeBlock + track * 4 + 2);
        for (int side = 0; side < sides; ++side) {
            std::vector<bool> samples;
            for (std::size_t index = 0; index < length / 2; ++index) {
                const std::uint8_t byte = image[hfe_sample_byte(image, track, side, index)];
                for (int bit = 0; bit < 8; ++bit) samples.push_back((byte >> bit & 1) != 0);
            }
            std::vector<bool> resampled;
            for (std::size_t at = 0; at < samples.size(); ++at) {
                if (rate > 250) {
                    resampled.push_back(samples[at]);
                    resampled.push_back(false);
                } else if (at % 2 == 0) {
                    resampled.push_back(samples[at]);
                }
            }
            Bytes bytes((resampled.size() + 7) / 8, 0);
            for (std::size_t at = 0; at < resampled.size(); ++at) {
                if (resampled[at]) bytes[at / 8] |= static_cast<std::uint8_t>(1 << (at % 8));
            }
            streams.push_back(bytes);
        }
    }
    const std::size_t side_bytes = streams.front().size();
    const std::size_t blocks = (side_bytes + 255) / 256;
    Bytes out(2 * kHfeBlock + tracks * blocks * kHfeBlock, 0);
    std::copy(image.begin(), image.begin() + static_cast<std::ptrdiff_t>(2 * kHfeBlock),
              out.begin());
    out[12] = static_cast<std::uint8_t>(rate);
    out[13] = static_cast<std::uint8_t>(rate >> 8);
    for (std::size_t track = 0; track < tracks; ++track) {
        const std::size_t entry = kHfeBlock + track * 4;
        const std::size_t block = 2 + track * blocks;
        out[entry] = static_cast<std::uint8_t>(block);
        out[entry + 1] = static_cast<std::uint8_t>(block >> 8);
        out[entry + 2] = static_cast<std::uint8_t>(side_bytes * 2);
        out[entry + 3] = static_cast<std::uint8_t>(side_bytes * 2 >> 8);
        for (int side = 0; side < sides; ++side) {
            const Bytes& bytes =
                streams[track * static_cast<std::size_t>(sides) + static_cast<std::size_t>(side)];
            for (std::size_t index = 0; index < bytes.size(); ++index) {
                out[block * kHfeBlock + index / 256 * kHfeBlock +
                    static_cast<std::size_t>(side) * 256 + index % 256] = bytes[index];
            }
        }
    }
    return out;
}

// A drive's cells sampled twice as often (500 kbit/s) read the same; single density sampled a
// sample a cell (125 kbit/s) too, where double density cannot be.
TEST(Hfe, ReadsCellsAtTwiceAndAtHalfTheRate) {
    const SectorMap mixed = make_map(hfe_specs());
    expect_same_sectors(mixed, load_image(at_bit_rate(write_hfe(mixed), 500), ImageFormat::kHfe));
    const SectorMap single = make_map({{0, 0, 3},
                                       {0, 0, 1, Density::kSingle, 128, 0xFA},
                                       {1, 1, 2, Density::kSingle, 512, 0xF8, true}});
    expect_same_sectors(single, load_image(at_bit_rate(write_hfe(single), 125), ImageFormat::kHfe));
    const SectorMap dd = make_map({{0, 0, 1, Density::kDouble}});
    EXPECT_THROW(load_image(at_bit_rate(write_hfe(dd), 125), ImageFormat::kHfe), SourceError);
}

// One disk of files, as each DOS formats it, written as DMK, JV3 and HFE: the three images give
// back the same sectors (single density, double, two sides, a single-density cylinder 0).
TEST(Hfe, HoldsTheSectorsTheDmkAndJv3ImagesOfTheSameDiskHold) {
    const std::vector<NamedFile> files = {{"ONE.TXT", Bytes(3000, 0x41)},
                                          {"TWO.DAT", contents({0, 0, 0, Density::kSingle, 700})}};
    const struct {
        Dos dos;
        DiskShape shape;
    } disks[] = {
        {Dos::kTrsdos23, {Density::kSingle, 1, 35}},
        {Dos::kLdos5, {Density::kDouble, 2, 40}},
        {Dos::kNewdos80, {Density::kDouble, 2, 40, true}},
    };
    for (const auto& disk : disks) {
        SCOPED_TRACE(static_cast<int>(disk.dos));
        const SectorMap map = write_file_system(disk.dos, disk.shape, files);
        const SectorMap from_hfe = load_image(write_hfe(map), ImageFormat::kHfe);
        expect_same_sectors(load_image(write_dmk(map), ImageFormat::kDmk), from_hfe);
        expect_same_sectors(load_image(write_jv3(map), ImageFormat::kJv3), from_hfe);
    }
}

TEST(Hfe, RefusesToWriteWhatItCannotHold) {
    EXPECT_THROW(write_hfe(make_map({{0, 0, 1, Density::kSingle, 256, 0xFC}})),
                 std::invalid_argument);
    EXPECT_THROW(write_hfe(make_map({{0, 0, 1, Density::kSingle, 300}})), std::invalid_argument);
    EXPECT_THROW(write_hfe(make_map({{0, 0, 1}}), {.side_bytes = 300}), std::invalid_argument);
    EXPECT_THROW(write_hfe(make_map({{0, 0, 1}}), {.side_bytes = 40000}), std::invalid_argument);
}

// --- Images cut short: read as far as they go, what they lack named -------------------------

struct CutShort {
    const char* name;
    Bytes bytes;
    ImageFormat format;
    std::string damage;
    int sectors;  // whole ones left
};

std::size_t sectors_in(const SectorMap& map) {
    std::size_t count = 0;
    for (int cylinder = 0; cylinder < map.cylinders(); ++cylinder) {
        for (int side = 0; side < map.sides(); ++side) count += map.track(cylinder, side).size();
    }
    return count;
}

Bytes two_sided_dmk() {
    return write_dmk(make_map({{0, 0, 1}, {0, 1, 1}, {1, 0, 1}, {1, 1, 1}, {2, 0, 1}}));
}

Bytes two_sided_hfe() {
    return write_hfe(make_map({{0, 0, 1, Density::kDouble},
                               {0, 1, 1, Density::kDouble},
                               {1, 0, 1, Density::kDouble},
                               {1, 1, 1, Density::kDouble}}));
}

std::vector<CutShort> cut_short() {
    const Bytes dmk = two_sided_dmk();
    const std::size_t track = dmk_track_length(dmk);
    const Bytes hfe = two_sided_hfe();
    const std::size_t hfe_track = hfe_word(hfe, kHfeBlock + 2) / kHfeBlock * kHfeBlock + kHfeBlock;
    const Bytes jv3 = write_jv3(make_map(mixed_specs()));
    const Bytes two_blocks = write_jv3(map_of_two_jv3_blocks());
    return {
        {"DmkLastTrackMissing", truncated(dmk, kDmkHeader + 5 * track), ImageFormat::kDmk,
         "DMK image cut short at byte " + std::to_string(kDmkHeader + 5 * track) +
             ": cylinder 2 side 1 is missing",
         5},
        {"DmkTwoTracksMissingOneCutOff", truncated(dmk, kDmkHeader + 3 * track + 1000),
         ImageFormat::kDmk,
         "DMK image cut short at byte " + std::to_string(kDmkHeader + 3 * track + 1000) +
             ": cylinder 1 side 1 is cut off; 2 tracks are missing, from cylinder 2 side 0 to "
             "cylinder 2 side 1",
         4},
        {"DmkOneSideLastTrackCutOff", truncated(small_dmk(), small_dmk().size() - 1),
         ImageFormat::kDmk,
         "DMK image cut short at byte " + std::to_string(small_dmk().size() - 1) +
             ": cylinder 1 is cut off",
         2},
        {"Jv3LastSectorsMissing", truncated(jv3, jv3.size() - 513), ImageFormat::kJv3,
         "JV3 image cut short at byte " + std::to_string(jv3.size() - 513) +
             ": 2 sectors are missing, from cylinder 2 side 0 sector 9 on",
         6},
        {"Jv3LastSectorHalfThere", truncated(jv3, jv3.size() - 100), ImageFormat::kJv3,
         "JV3 image cut short at byte " + std::to_string(jv3.size() - 100) +
             ": cylinder 2 side 1 sector 17 is missing",
         7},
        // Inside the second header block: its 33 whole headers name sectors whose data is gone.
        {"Jv3InsideItsSecondHeaderBlock", truncated(two_blocks, kSecondJv3Block + 100),
         ImageFormat::kJv3,
         "JV3 image cut short at byte " + std::to_string(kSecondJv3Block + 100) +
             ": the sectors of the second header block are missing, from cylinder 80 side 1 "
             "sector 4 on",
         2901},
        {"Jv3BeforeTheFirstHeaderOfItsSecondBlockEnds", truncated(two_blocks, kSecondJv3Block + 2),
         ImageFormat::kJv3,
         "JV3 image cut short at byte " + std::to_string(kSecondJv3Block + 2) +
             ": the sectors of the second header block are missing",
         2901},
        {"Jv1InsideASector", truncated(with_byte(Bytes(2560 * 2, 0), 1, 0xFE), 2560 + 700),
         ImageFormat::kJv1, "JV1 image cut short at byte 3260: cylinder 1 sector 2 is cut off", 12},
        {"HfeLastTrackMissing", truncated(hfe, 2 * kHfeBlock + hfe_track), ImageFormat::kHfe,
         "HFE image cut short at byte " + std::to_string(2 * kHfeBlock + hfe_track) +
             ": 2 tracks are missing, from cylinder 1 side 0 to cylinder 1 side 1",
         2},
        // Inside a block: side 0's part of it is there, side 1's not.
        {"HfeInsideABlock", truncated(hfe, hfe.size() - 350), ImageFormat::kHfe,
         "HFE image cut short at byte " + std::to_string(hfe.size() - 350) +
             ": 2 tracks are cut off, from cylinder 1 side 0 to cylinder 1 side 1",
         4},
    };
}

class CutShortImage : public testing::TestWithParam<CutShort> {};

TEST_P(CutShortImage, ReadsTheSectorsItHoldsAndNamesWhatIsMissing) {
    const CutShort& cut = GetParam();
    ASSERT_EQ(detect_image_format(cut.bytes), cut.format);
    const SectorMap map = load_image(cut.bytes, cut.format);
    EXPECT_EQ(map.damage(), std::vector<std::string>{cut.damage});
    EXPECT_EQ(sectors_in(map), static_cast<std::size_t>(cut.sectors));
}

INSTANTIATE_TEST_SUITE_P(Images, CutShortImage, testing::ValuesIn(cut_short()),
                         [](const auto& test) { return std::string(test.param.name); });

// --- Damaged and hostile images ---------------------------------------------------------------

// `image` with the second ID pointer of its `track`-th track (the first unless told) set.
Bytes with_pointer(Bytes image, std::uint16_t pointer, std::size_t track = 0) {
    const std::size_t at = kDmkHeader + track * dmk_track_length(image) + 2;
    image[at] = static_cast<std::uint8_t>(pointer);
    image[at + 1] = static_cast<std::uint8_t>(pointer >> 8);
    return image;
}

Bytes dmk_of_97_tracks() {
    Bytes image(kDmkHeader + 97 * 256, 0);
    image[1] = 97;
    image[2] = 0;
    image[3] = 1;  // 256-byte tracks
    image[4] = 0x10;
    return image;
}

struct Damaged {
    const char* name;
    Bytes bytes;
    ImageFormat format;
};

std::vector<Damaged> damaged() {
    return {
        {"Jv1Empty", {}, ImageFormat::kJv1},
        {"Jv3HeaderCutShort", truncated(jv3_with_free_header_between(), 8703), ImageFormat::kJv3},
        {"Jv3AllHeadersFree", Bytes(8704 + 4096, 0xFF), ImageFormat::kJv3},
        // Cut short before any sector is whole: refused as cut short.
        {"Jv3CutShortBeforeItsFirstSector",
         truncated(write_jv3(make_map(mixed_specs())), 8704 + 255), ImageFormat::kJv3},
        {"Jv1CutShortInItsFirstSector", truncated(Bytes(2560, 0), 200), ImageFormat::kJv1},
        {"Jv3SectorOnCylinder96", with_byte(jv3_with_free_header_between(), 0, 96),
         ImageFormat::kJv3},
        {"DmkHeaderCutShort", truncated(small_dmk(), 10), ImageFormat::kDmk},
        {"DmkTrackLengthZero", with_byte(with_byte(small_dmk(), 2, 0), 3, 0), ImageFormat::kDmk},
        {"DmkTrackLengthOfTheTableAlone", with_byte(with_byte(small_dmk(), 2, 0x80), 3, 0),
         ImageFormat::kDmk},
        {"DmkTrackLengthHuge", with_byte(with_byte(small_dmk(), 2, 0xFF), 3, 0xFF),
         ImageFormat::kDmk},
        {"DmkCutShortInItsFirstTrack", truncated(small_dmk(), kDmkHeader + 300), ImageFormat::kDmk},
        {"DmkNoTracks", with_byte(small_dmk(), 1, 0), ImageFormat::kDmk},
        {"DmkMoreTracksThanCylinders", dmk_of_97_tracks(), ImageFormat::kDmk},
        {"DmkPointerPastItsTrack", with_pointer(small_dmk(), 0x1900), ImageFormat::kDmk},
        {"DmkPointerIntoItsTable", with_pointer(small_dmk(), 0x8010), ImageFormat::kDmk},
        // Every track's pointers are checked at once, though a track is read only when used.
        {"DmkPointerPastTheLastTrack", with_pointer(small_dmk(), 0x1900, 1), ImageFormat::kDmk},
        {"DmkRealDrive", with_byte(with_byte(small_dmk(), 12, 0x78), 15, 0x12), ImageFormat::kDmk},
        {"HfeHeaderCutShort", truncated(small_hfe(), 511), ImageFormat::kHfe},
        {"HfeOfVersion3", with_text(small_hfe(), 0, "HXCHFEV3"), ImageFormat::kHfe},
        {"HfeOfRevision1", with_byte(small_hfe(), 8, 1), ImageFormat::kHfe},
        {"HfeNoTracks", with_byte(small_hfe(), 9, 0), ImageFormat::kHfe},
        {"HfeMoreTracksThanCylinders", with_byte(small_hfe(), 9, 97), ImageFormat::kHfe},
        {"HfeNoSides", with_byte(small_hfe(), 10, 0), ImageFormat::kHfe},
        {"HfeThreeSides", with_byte(small_hfe(), 10, 3), ImageFormat::kHfe},
        {"HfeBitRateOfNoDrive", with_byte(with_byte(small_hfe(), 12, 0xE8), 13, 0x03),
         ImageFormat::kHfe},
        {"HfeTrackListInItsHeader", with_byte(small_hfe(), 18, 0), ImageFormat::kHfe},
        {"HfeTrackListPastItsEnd", with_byte(with_byte(small_hfe(), 18, 0xFF), 19, 0xFF),
         ImageFormat::kHfe},
        // Track lists that lie: every track past the file's end, or of no length.
        {"HfeEveryTrackPastItsEnd", with_hfe_tracks(small_hfe(), 0xFFFF, std::nullopt),
         ImageFormat::kHfe},
        {"HfeTracksOfNoLength", with_hfe_tracks(small_hfe(), std::nullopt, 0), ImageFormat::kHfe},
        {"HfeTracksOfOneByte", with_hfe_tracks(small_hfe(), std::nullopt, 2), ImageFormat::kHfe},
        {"HfeEveryTrackInItsHeader", with_hfe_tracks(small_hfe(), 0, 1024), ImageFormat::kHfe},
    };
}

// A file of nothing but zero bytes, and an image every sector of which holds only zero bytes,
// are said to be what they are, in one line, not taken for images whose directory is missing.
TEST(BlankImage, IsSaidToBeBlank) {
    struct Blank {
        const char* name;
        Bytes bytes;
        const char* words;
    };
    const SectorMap blank = make_map(jv1_specs(35), true);
    const Blank cases[] = {
        {"ZerosTheSizeOfAJv3", Bytes(1'000'000, 0),
         "zero-filled: all 1000000 bytes are 0, no disk image"},
        {"Jv3OfBlankSectors", write_jv3(blank), "every sector is zero-filled: a blank disk, no files"},
        {"DmkOfBlankSectors", write_dmk(blank), "every sector is zero-filled: a blank disk, no files"},
    };
    for (const Blank& image : cases) {
        ASSERT_TRUE(looks_like_disk_image(image.bytes)) << image.name;
        try {
            open_disk_image(image.bytes);
            ADD_FAILURE() << image.name << ": opened";
        } catch (const SourceError& error) {
            EXPECT_STREQ(error.what(), image.words) << image.name;
        }
    }
}

class DamagedImage : public testing::TestWithParam<Damaged> {};

TEST_P(DamagedImage, IsRefusedWithAClearError) {
    try {
        load_image(GetParam().bytes, GetParam().format);
        FAIL() << "loaded";
    } catch (const SourceError& error) {
        EXPECT_NE(std::string(error.what()).find(format_name(GetParam().format)), std::string::npos)
            << error.what();
    }
}

INSTANTIATE_TEST_SUITE_P(Images, DamagedImage, testing::ValuesIn(damaged()),
                         [](const auto& test) { return std::string(test.param.name); });

// --- Detection ------------------------------------------------------------------------------

struct Sample {
    const char* name;
    Bytes bytes;
    std::optional<ImageFormat> format;
};

Bytes text_file() {
    const std::string text = "Welcome to this issue.\r\nPress any key.\r\n";
    Bytes bytes;
    while (bytes.size() < 2560) bytes.insert(bytes.end(), text.begin(), text.end());
    bytes.resize(2560);
    return bytes;
}

Bytes zip_file() {
    Bytes bytes(2560, 0);
    const std::uint8_t header[] = {'P', 'K', 3, 4, 20, 0};
    std::copy(std::begin(header), std::end(header), bytes.begin());
    return bytes;
}

Bytes jv1_image() {
    Bytes image = write_jv1(make_map(jv1_specs(2)));
    image[0] = 0x00;  // a DOS boot sector begins 00h FEh, then the directory cylinder
    image[1] = 0xFE;
    image[2] = 0x11;
    return image;
}

// 16,000 bytes of black and white bands, the shape of a picture file.
Bytes black_and_white_picture() {
    Bytes bytes(16000, 0x00);
    for (std::size_t index = 0; index < bytes.size(); ++index) {
        if (index / 80 % 2 == 1) bytes[index] = 0xFF;
    }
    return bytes;
}

Bytes boot_sector_other_than_a_dos() {
    Bytes image = jv1_image();
    image[0] = 0xF3;
    return image;
}

std::vector<Sample> samples() {
    return {
        {"Jv1", jv1_image(), ImageFormat::kJv1},
        {"Jv1NoDosBootSector", boot_sector_other_than_a_dos(), std::nullopt},
        {"Empty", {}, std::nullopt},
        {"Text", text_file(), std::nullopt},
        {"ZipHeader", zip_file(), std::nullopt},
        {"Picture16000", Bytes(16000, 0x00), std::nullopt},
        {"Jv3", write_jv3(make_map(mixed_specs())), ImageFormat::kJv3},
        {"Jv3WriteProtectByteNeitherFFhNor00h",
         with_byte(write_jv3(make_map(mixed_specs())), 8703, 0x01), std::nullopt},
        // Cut short: the loader names it so.
        {"Jv3SectorsPastTheEnd", truncated(write_jv3(make_map(mixed_specs())), 9000),
         ImageFormat::kJv3},
        {"Jv1CutInsideASector", truncated(jv1_image(), 3000), ImageFormat::kJv1},
        {"Jv1CutNoDosBootSector", truncated(boot_sector_other_than_a_dos(), 3000), std::nullopt},
        // Headers that name one sector again and again, none free: no image, cut or whole.
        {"Picture16000BlackAndWhite", black_and_white_picture(), std::nullopt},
        {"Jv3AllHeadersFree", Bytes(8704 + 4096, 0xFF), std::nullopt},
        {"Dmk", small_dmk(), ImageFormat::kDmk},
        {"DmkReservedWordSet", with_byte(small_dmk(), 13, 0x01), std::nullopt},
        {"DmkReservedByteSet", with_byte(small_dmk(), 7, 0x01), std::nullopt},
        {"DmkUnknownOption", with_byte(small_dmk(), 4, 0x01), std::nullopt},
        {"DmkPointerPastItsTrack", with_pointer(small_dmk(), 0x1900), std::nullopt},
        {"DmkCutShort", truncated(small_dmk(), small_dmk().size() - 1), ImageFormat::kDmk},
        {"DmkCutInsideItsPointerTable", truncated(small_dmk(), kDmkHeader + 100), std::nullopt},
        {"Hfe", small_hfe(), ImageFormat::kHfe},
        // Version 3 is told by its signature, so that its loader can say it is not read.
        {"HfeVersion3", with_text(small_hfe(), 0, "HXCHFEV3"), ImageFormat::kHfe},
        {"HfeSignatureMisspelt", with_text(small_hfe(), 0, "HXCPICFF"), std::nullopt},
    };
}

class Detection : public testing::TestWithParam<Sample> {};

TEST_P(Detection, TellsTheFormatByContentAlone) {
    EXPECT_EQ(detect_image_format(GetParam().bytes), GetParam().format);
}

INSTANTIATE_TEST_SUITE_P(Files, Detection, testing::ValuesIn(samples()),
                         [](const auto& test) { return std::string(test.param.name); });

}  // namespace
}  // namespace vortlen::disk
