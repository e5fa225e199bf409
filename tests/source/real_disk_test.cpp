// Real TRS-80 disks from ../shared/realdata/disks: their listings as checked by hand against
// their directories (names, sizes, order) and the ends of their files. Skipped when the images
// are not there.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "disk_fixtures.h"
#include "real_disks.h"
#include "source/disk/disk_source.h"
#include "source/disk/image_format.h"

namespace vortlen::disk {
namespace {

struct Listed {
    std::string name;
    std::uint64_t size;
};

std::vector<Listed> listing_of(const DiskSource& source) {
    std::vector<Listed> listed;
    for (const SourceEntry& entry : source.list()) {
        EXPECT_EQ(entry.problem, "") << entry.name;
        listed.push_back(Listed{entry.name, entry.size});
    }
    return listed;
}

void expect_listing(const std::vector<Listed>& listed, const std::vector<Listed>& expected) {
    ASSERT_EQ(listed.size(), expected.size());
    for (std::size_t index = 0; index < listed.size(); ++index) {
        EXPECT_EQ(listed[index].name, expected[index].name) << index;
        EXPECT_EQ(listed[index].size, expected[index].size) << expected[index].name;
    }
}

std::vector<std::uint8_t> contents(const DiskSource& source, const std::string& name) {
    const auto file = source.open(name, 0);
    EXPECT_NE(file, nullptr) << name;
    if (file == nullptr) return {};
    const testing::ReadResult read = testing::read_whole(*file);
    EXPECT_EQ(read.failure, 0) << name;
    return read.bytes;
}

// A program file ends with its transfer record: 02h 02h and the entry address.
void expect_program_end(const std::vector<std::uint8_t>& bytes) {
    ASSERT_GE(bytes.size(), 4u);
    EXPECT_EQ(bytes[bytes.size() - 4], 0x02);
    EXPECT_EQ(bytes[bytes.size() - 3], 0x02);
}

// TRSDOS 2.3, JV1. The directory's sectors hold, in order: BOOT/SYS, README/TXT, ELIMINAT/HIS
// (sector 2); DIR/SYS, ARMORED/CMD (3); one file in each of sectors 4 to 9. The EOF bytes that
// are not 0 land exactly after each program's transfer record and after README's last CR LF.
TEST(RealDisk, Trsdos23OnJv1) {
    VORTLEN_READ_REAL_DISK("aigames1.dsk", image);
    const DiskSource source(load_image(image, ImageFormat::kJv1));
    EXPECT_EQ(source.layout().dos, Dos::kTrsdos23);
    expect_listing(listing_of(source), {{"BOOT.SYS", 1280},
                                        {"README.TXT", 3174},
                                        {"ELIMINAT.HIS", 256},
                                        {"DIR.SYS", 2560},
                                        {"ARMORED.CMD", 20262},
                                        {"ARMORED.HIS", 256},
                                        {"TANKZONE.CMD", 20316},
                                        {"TANKZONE.HIS", 256},
                                        {"DEFENDER.CMD", 15598},
                                        {"DEFENDER.HIS", 256},
                                        {"ELIMINAT.CMD", 13973}});
    const std::vector<std::uint8_t> readme = contents(source, "README.TXT");
    const std::string text(readme.begin(), readme.end());
    EXPECT_EQ(text.substr(text.size() - 8), "games.\r\n");
    for (const char* program : {"ARMORED.CMD", "TANKZONE.CMD", "DEFENDER.CMD", "ELIMINAT.CMD"}) {
        expect_program_end(contents(source, program));
    }
}

// TRSDOS 6, JV3, single density: GAT version 62h, two granules a track, directory on cylinder 17
// with eight sectors of entries. DO6/JCL is the known job file, thirteen lines ended by CR.
TEST(RealDisk, Trsdos6OnJv3) {
    VORTLEN_READ_REAL_DISK("utility.dsk", image);
    const DiskSource source(load_image(image, ImageFormat::kJv3));
    EXPECT_EQ(source.layout().dos, Dos::kTrsdos6);
    EXPECT_EQ(source.layout().entry_sectors, 8);
    expect_listing(listing_of(source),
                   {// sector 2 of the directory
                    {"BOOT.SYS", 1280},
                    {"EXPORT.CMD", 634},
                    {"SETTIME.CCC", 941},
                    {"CD.CCC", 1516},
                    {"MOUNT.CMD", 6798},
                    {"TRUEDAM6.CMD", 6114},
                    // sector 3
                    {"DIR.SYS", 2560},
                    {"EXPORT.Z80", 8536},
                    {"M1FORMAT.FIX", 462},
                    {"PWD.CCC", 1052},
                    {"UMOUNT.CMD", 5970},
                    {"EXPALL.BAS", 760},
                    // sector 4
                    {"IMPORT.CMD", 620},
                    {"XTRSHARD.DCT", 1425},
                    {"UNIX.CCC", 1720},
                    {"TRUEDAM.CMD", 6137},
                    {"DO6.JCL", 392},
                    // sectors 5 to 9
                    {"IMPORT.Z80", 8520},
                    {"XTRSHARD.Z80", 17284},
                    {"MOUNT.CCC", 2395},
                    {"CD6.CMD", 6086},
                    {"SETTIME.Z80", 3467},
                    {"XTRS8.DCT", 910},
                    {"UMOUNT.CCC", 1624},
                    {"PWD6.CMD", 5536},
                    {"SETTIME.CMD", 235},
                    {"XTRS8.Z80", 9687},
                    {"CD.CMD", 6109},
                    {"UNIX6.CMD", 6279},
                    {"XTRSEMT.CCC", 8809},
                    {"XTRSMOUS.CMD", 433},
                    {"PWD.CMD", 5559},
                    {"MOUNT6.CMD", 6775},
                    {"XTRSEMT.H", 2862},
                    {"XTRSMOUS.Z80", 6222},
                    {"UNIX.CMD", 6306},
                    {"UMOUNT6.CMD", 5951}});
    const std::vector<std::uint8_t> job = contents(source, "DO6.JCL");
    const std::string text(job.begin(), job.end());
    EXPECT_EQ(text.rfind(". Avoid running Model I/III-only xtrs utilities on Model 4\r", 0), 0u);
    EXPECT_NE(text.find("\rrename cd6/cmd:#D# cd/cmd:#D#\r"), std::string::npos);
    EXPECT_EQ(std::count(text.begin(), text.end(), '\r'), 13);
    EXPECT_EQ(text.find('\n'), std::string::npos);
    EXPECT_EQ(text.back(), '\r');
    for (const char* program : {"EXPORT.CMD", "MOUNT.CMD", "CD6.CMD", "SETTIME.CMD"}) {
        expect_program_end(contents(source, program));
    }
}

// NEWDOS/80, DMK, single density, one side: ten-sector lumps of two granules, the directory at
// lump 17 with the eight sectors of entries its DIR/SYS takes; such a disk is laid out as TRSDOS
// 2.3 lays out its disks. Killed entries (SYS6/SYS, BASIC/CMD, HELP and others) are left out.
// SORBIT2/VC has two extents, the second on lump 18 after a gap.
TEST(RealDisk, Newdos80OnDmk) {
    VORTLEN_READ_REAL_DISK("esnd-16.dmk", image);
    const DiskSource source(load_image(image, ImageFormat::kDmk));
    EXPECT_EQ(source.layout().dos, Dos::kTrsdos23);
    EXPECT_EQ(source.layout().directory_start, 170);
    EXPECT_EQ(source.layout().granules_per_unit, 2);
    EXPECT_EQ(source.layout().entry_sectors, 8);
    expect_listing(listing_of(source),
                   {{"BOOT.SYS", 1280},    {"DIR.SYS", 2560},      {"RXMOL.GRF", 1024},
                    {"SORBIT.GRF", 768},   {"SORBIT.VC", 512},     {"SORBITOH.GRF", 768},
                    {"EXAMPLE.VC", 768},   {"EXAMPLE.GRF", 768},   {"INTEREST.DIF", 2304},
                    {"RX600.DIF", 512},    {"SORBIT1.VC", 1536},   {"SORBIT2.VC", 4352},
                    {"SORBIT3.VC", 768},   {"SORBIT4.VC", 768},    {"SORBIT5.VC", 1024},
                    {"SORBIT6.VC", 512},   {"SORBPROD.DIF", 1536}, {"SORBIT1.GRF", 768},
                    {"SORBIT2.GRF", 1024}, {"RXMOL.DIF", 512},     {"SORBIT.DIF", 512},
                    {"EXAMPLE.DIF", 1024}, {"INTEREST.GRF", 1024}, {"RX600.GRF", 1024},
                    {"SORBIT1.DIF", 1536}, {"SORBIT2.DIF", 3072},  {"SORBIT3.DIF", 512},
                    {"SORBIT4.DIF", 768},  {"SORBIT5.DIF", 768},   {"SORBIT6.DIF", 512},
                    {"SORBPROD.VC", 2560}, {"SORBPROD.GRF", 768}});
    const std::vector<std::uint8_t> dif = contents(source, "INTEREST.DIF");
    EXPECT_EQ(std::string(dif.begin(), dif.begin() + 26), "TABLE\r0,1\r\"\"\rVECTORS\r0,54\r");
    const std::vector<std::uint8_t> sheet = contents(source, "SORBIT2.VC");
    EXPECT_EQ(std::string(sheet.begin(), sheet.begin() + 10), ">J48:\"atz\r");
    EXPECT_EQ(std::string(sheet.begin() + 1270, sheet.begin() + 1290), "60)\r>A29:545\r>F28:/F");
}

}  // namespace
}  // namespace vortlen::disk
