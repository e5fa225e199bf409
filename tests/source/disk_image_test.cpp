#include "source/disk/image_format.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "source/disk/crc16.h"
#include "source/source_error.h"

namespace vortlen::disk {
namespace {

using Bytes = std::vector<std::uint8_t>;

// A sector to put into a test map: its place, its ID and a byte that varies its contents.
struct Spec {
    int cylinder;
    int side;
    int number;
    Density density = Density::single;
    int size = 256;
    std::uint8_t mark = kNormalDataMark;
    bool crc_error = false;
};

// Sector contents that differ from sector to sector and byte to byte.
Bytes contents(const Spec& spec) {
    Bytes bytes(static_cast<std::size_t>(spec.size));
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        bytes[i] = static_cast<std::uint8_t>(i * 7 + spec.cylinder * 31 + spec.side * 101 +
                                             spec.number * 13);
    }
    return bytes;
}

SectorMap make_map(const std::vector<Spec>& specs) {
    SectorMap map;
    for (const Spec& spec : specs) {
        Sector sector;
        sector.id_cylinder = static_cast<std::uint8_t>(spec.cylinder);
        sector.id_side = static_cast<std::uint8_t>(spec.side);
        sector.number = static_cast<std::uint8_t>(spec.number);
        sector.density = spec.density;
        sector.data_mark = spec.mark;
        sector.crc_error = spec.crc_error;
        sector.data = map.keep(contents(spec));
        map.add(spec.cylinder, spec.side, sector);
    }
    return map;
}

// The cylinders 0 to `cylinders` - 1 of one side, ten 256-byte sectors each, with the JV1
// directory mark on its cylinder.
std::vector<Spec> jv1_specs(int cylinders) {
    std::vector<Spec> specs;
    for (int cylinder = 0; cylinder < cylinders; ++cylinder) {
        for (int number = 0; number < 10; ++number) {
            const std::uint8_t mark =
                cylinder == kJv1DirectoryCylinder ? kJv1DirectoryMark : kNormalDataMark;
            specs.push_back({cylinder, 0, number, Density::single, 256, mark});
        }
    }
    return specs;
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
    std::vector<Spec> specs = jv1_specs(kJv1DirectoryCylinder + 1);
    for (int number = 0; number < 4; ++number) specs.push_back({18, 0, number});  // partial
    const SectorMap map = make_map(specs);
    const Bytes image = write_jv1(map);
    ASSERT_EQ(image.size(), 18u * 2560 + 4 * 256);
    EXPECT_EQ(image[17 * 2560 + 3 * 256 + 5], map.find(17, 0, 3)->data[5]);

    const SectorMap loaded = load_image(image, ImageFormat::jv1);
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
    Spec spec;
};

class Jv1Unwritable : public testing::TestWithParam<Unwritable> {};

TEST_P(Jv1Unwritable, IsRefusedRatherThanWrittenWrong) {
    EXPECT_THROW(write_jv1(make_map({GetParam().spec})), std::invalid_argument);
}

INSTANTIATE_TEST_SUITE_P(
    Sectors, Jv1Unwritable,
    testing::Values(Unwritable{"DoubleDensity", {0, 0, 0, Density::double_}},
                    Unwritable{"Size128", {0, 0, 0, Density::single, 128}},
                    Unwritable{"Number10", {0, 0, 10}},
                    Unwritable{"SecondSide", {0, 1, 0}},
                    Unwritable{"CrcError", {0, 0, 0, Density::single, 256, 0xFB, true}},
                    Unwritable{"DeletedMarkOffDirectory", {0, 0, 0, Density::single, 256, 0xF8}},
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

TEST(Jv1, RefusesLengthsThatAreNoWholeNumberOfSectorsOrTooManyTracks) {
    for (const std::size_t size : {0u, 255u, 300u, 96u * 2560 + 256}) {
        Bytes image(size, 0);
        EXPECT_THROW(load_image(image, ImageFormat::jv1), SourceError) << size;
    }
    EXPECT_EQ(load_image(Bytes(96 * 2560, 0), ImageFormat::jv1).cylinders(), 96);
}

// --- JV3 ------------------------------------------------------------------------------------

// Both sides, both densities, the four sizes, every data mark each density has, a CRC error, and
// the sectors of a track out of numeric order.
std::vector<Spec> mixed_specs() {
    return {
        {0, 0, 4, Density::single, 256},
        {0, 0, 1, Density::single, 128, 0xFA},
        {0, 0, 0, Density::single, 512, 0xF9},
        {0, 0, 2, Density::single, 1024, 0xF8, true},
        {0, 1, 1, Density::double_, 256, 0xF8},
        {0, 1, 3, Density::double_, 1024},
        {2, 0, 9, Density::double_, 128, 0xFB, true},
        {2, 1, 17, Density::double_, 512, 0xF8},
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
    EXPECT_EQ(image[8 * 3], 0xFF);     // the headers left over are free
    EXPECT_EQ(image[8703], 0xFF);      // writable
    EXPECT_EQ(write_jv3(map, {.write_protected = true})[8703], 0x00);

    ASSERT_EQ(detect_image_format(image), ImageFormat::jv3);
    expect_same_sectors(map, load_image(image, ImageFormat::jv3));
}

TEST(Jv3, PutsTheSectorsPastTheFirstBlockIntoASecondBlockAfterItsData) {
    std::vector<Spec> specs;
    for (int cylinder = 0; cylinder < 82; ++cylinder) {
        for (int side = 0; side < 2; ++side) {
            for (int number = 1; number <= 18; ++number) {
                specs.push_back({cylinder, side, number, Density::double_, 128});
            }
        }
    }
    const SectorMap map = make_map(specs);  // 2,952 sectors
    const Bytes image = write_jv3(map);
    const std::size_t second = 8704 + 2901 * 128;
    ASSERT_EQ(image.size(), second + 8704 + (2952 - 2901) * 128);
    EXPECT_EQ(image[second], 80);  // header 2,902: cylinder 80, side 1, sector 4
    EXPECT_EQ(image[second + 1], 4);
    EXPECT_EQ(image[second + 2], 0x80 | 0x10 | 0x01);
    expect_same_sectors(map, load_image(image, ImageFormat::jv3));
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
    ASSERT_EQ(detect_image_format(image), ImageFormat::jv3);
    const SectorMap map = load_image(image, ImageFormat::jv3);
    ASSERT_EQ(map.track(5, 0).size(), 2u);
    EXPECT_EQ(map.find(5, 0, 0)->data.size(), 256u);
    ASSERT_EQ(map.find(5, 0, 1)->data.size(), 128u);
    EXPECT_EQ(map.find(5, 0, 1)->data[0], 0x33);
    EXPECT_EQ(map.find(5, 0, 1)->data[127], 0x33);
}

TEST(Jv3, LeavesOutASectorCutOffByTheEndOfTheFileAndAShortNonIbmOne) {
    // The third sector made 256 bytes long, 128 more than the file holds.
    const SectorMap cut = load_image(with_byte(jv3_with_free_header_between(), 2 * 3 + 2, 0x00),
                                     ImageFormat::jv3);
    EXPECT_NE(cut.find(5, 0, 0), nullptr);
    EXPECT_EQ(cut.find(5, 0, 1), nullptr);
    const SectorMap non_ibm = load_image(
        with_byte(jv3_with_free_header_between(), 0 * 3 + 2, 0x04), ImageFormat::jv3);
    EXPECT_EQ(non_ibm.find(5, 0, 0), nullptr);
    ASSERT_NE(non_ibm.find(5, 0, 1), nullptr);
    EXPECT_EQ(non_ibm.find(5, 0, 1)->data[0], 0x33);
}

// --- Damaged and hostile images ---------------------------------------------------------------

struct Damaged {
    const char* name;
    Bytes bytes;
    ImageFormat format;
};

std::vector<Damaged> damaged() {
    return {
        {"Jv1Empty", {}, ImageFormat::jv1},
        {"Jv3HeaderCutShort", truncated(jv3_with_free_header_between(), 8703), ImageFormat::jv3},
        {"Jv3AllHeadersFree", Bytes(8704 + 4096, 0xFF), ImageFormat::jv3},
        {"Jv3SectorOnCylinder96", with_byte(jv3_with_free_header_between(), 0, 96),
         ImageFormat::jv3},
    };
}

class DamagedImage : public testing::TestWithParam<Damaged> {};

TEST_P(DamagedImage, IsRefusedWithAClearError) {
    try {
        load_image(GetParam().bytes, GetParam().format);
        FAIL() << "loaded";
    } catch (const SourceError& error) {
        EXPECT_NE(std::string(error.what()).find(format_name(GetParam().format)),
                  std::string::npos)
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

Bytes boot_sector_other_than_a_dos() {
    Bytes image = jv1_image();
    image[0] = 0xF3;
    return image;
}

std::vector<Sample> samples() {
    return {
        {"Jv1", jv1_image(), ImageFormat::jv1},
        {"Jv1NoDosBootSector", boot_sector_other_than_a_dos(), std::nullopt},
        {"Empty", {}, std::nullopt},
        {"Text", text_file(), std::nullopt},
        {"ZipHeader", zip_file(), std::nullopt},
        {"Picture16000", Bytes(16000, 0x00), std::nullopt},
        {"Jv3", write_jv3(make_map(mixed_specs())), ImageFormat::jv3},
        {"Jv3WriteProtectByteNeitherFFhNor00h",
         with_byte(write_jv3(make_map(mixed_specs())), 8703, 0x01), std::nullopt},
        {"Jv3SectorsPastTheEnd", truncated(write_jv3(make_map(mixed_specs())), 9000),
         std::nullopt},
        {"Jv3AllHeadersFree", Bytes(8704 + 4096, 0xFF), std::nullopt},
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
