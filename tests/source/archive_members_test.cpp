#include "source/archive/archive_members.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <functional>

#include "archive_fixtures.h"
#include "source/archive/member_rules.h"

namespace vortlen {
namespace {

using File = MemoryIssueSource::File;
using tools::LhaMember;
using tools::LhaMethod;
using tools::ZipMember;
using tools::ZipMethod;

constexpr std::uint64_t kMiB = 1024 * 1024;

template <typename Case>
std::string name_of_case(const testing::TestParamInfo<Case>& param_info) {
    return param_info.param.name;
}

Bytes zip_of(const std::vector<File>& files, ZipMethod method, bool dos_names) {
    std::vector<ZipMember> members;
    for (const File& file : files) {
        members.push_back(
            {dos_names ? with_backslashes(file.name) : file.name, file.bytes, method});
    }
    return tools::write_zip(members);
}

struct ArchiveKind {
    const char* name;
    std::function<Bytes(const std::vector<File>&)> make;
};

class ArchiveKinds : public testing::TestWithParam<ArchiveKind> {};

TEST_P(ArchiveKinds, GiveEveryFileWhole_InTheArchivesOrder_WithSlashesBetweenFolders) {
    const std::vector<File> files = issue_files();
    const Bytes archive = GetParam().make(files);
    ASSERT_FALSE(archive.empty());
    EXPECT_TRUE(looks_like_archive(archive));
    const std::vector<File> read = members_of(archive);
    ASSERT_EQ(read.size(), files.size());
    for (std::size_t i = 0; i < files.size(); ++i) {
        EXPECT_EQ(read[i].name, files[i].name);
        EXPECT_EQ(read[i].bytes, files[i].bytes) << files[i].name;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Archive, ArchiveKinds,
    testing::Values(
        ArchiveKind{"zip_stored", [](auto& f) { return zip_of(f, ZipMethod::kStored, false); }},
        ArchiveKind{"zip_deflated", [](auto& f) { return zip_of(f, ZipMethod::kDeflated, false); }},
        ArchiveKind{"zip_dos_names", [](auto& f) { return zip_of(f, ZipMethod::kDeflated, true); }},
        ArchiveKind{"lha_lh0", [](auto& f) { return lha_of(f, LhaMethod::kLh0); }},
        ArchiveKind{"lha_lz5", [](auto& f) { return lha_of(f, LhaMethod::kLz5); }},
        ArchiveKind{"lha_lh1", [](auto& f) { return lha_of(f, LhaMethod::kLh1); }},
        ArchiveKind{"lha_lh5_level0", [](auto& f) { return jlha_archive(f, 0); }},
        ArchiveKind{"lha_lh5_level1", [](auto& f) { return jlha_archive(f, 1); }},
        ArchiveKind{"lha_lh5_level2", [](auto& f) { return jlha_archive(f, 2); }}),
    name_of_case<ArchiveKind>);

TEST(ZipArchive, GivesRegularFilesOnly) {
    ZipMember folder{"SUB/", {}, ZipMethod::kStored};
    folder.external_attributes = 0x10;  // the DOS directory bit
    ZipMember link{"LINK", bytes_of("SUB/A.TXT"), ZipMethod::kStored};
    link.made_by = 3 << 8 | 20;                 // Unix
    link.external_attributes = 0120777u << 16;  // a symbolic link
    const Bytes archive = tools::write_zip({folder,
                                            {"SUB/A.TXT", bytes_of("a"), ZipMethod::kDeflated},
                                            link,
                                            {"B.TXT", bytes_of("b"), ZipMethod::kStored}});
    const std::vector<File> read = members_of(archive);
    ASSERT_EQ(read.size(), 2u);
    EXPECT_EQ(read[0].name, "SUB/A.TXT");
    EXPECT_EQ(read[1].name, "B.TXT");
    EXPECT_EQ(read[1].bytes, bytes_of("b"));
}

TEST(ZipArchive, GivesNamesAsStoredWhateverTheLocale) {
    ZipMember unicode{"NEWS\xC3\xA9.TXT", bytes_of("b"), ZipMethod::kStored};
    unicode.flags = 0x800;  // marked UTF-8, which the C locale of this test cannot show
    const std::vector<File> read = members_of(tools::write_zip({{"\x81"
                                                                 "BER.TXT",
                                                                 bytes_of("a"), ZipMethod::kStored},
                                                                unicode}));
    ASSERT_EQ(read.size(), 2u);
    EXPECT_EQ(read[0].name,
              "\x81"
              "BER.TXT");  // code page 437, as DOS wrote it
    EXPECT_EQ(read[1].name, "NEWS\xC3\xA9.TXT");
}

TEST(ArchiveMembers, ReadFromTheStartWithoutMovingTheDescriptor) {
    const MemoryFile file(zip_of(issue_files(), ZipMethod::kDeflated, false));
    ASSERT_EQ(::lseek(file.fd(), 100, SEEK_SET), 100);
    EXPECT_EQ(read_archive_members(file.fd()).size(), issue_files().size());
    EXPECT_EQ(::lseek(file.fd(), 0, SEEK_CUR), 100);
    EXPECT_EQ(refusal_of(bytes_of("plain text, no archive")), "not a ZIP or LHA archive");
}

// Archives sent by XMODEM, as most were, end padded with 1Ah to a whole block of 128 bytes.
TEST(ArchiveMembers, PaddingAfterTheArchiveIsNoDamage) {
    Bytes zip = zip_of(issue_files(), ZipMethod::kDeflated, false);
    zip.insert(zip.end(), 128 - zip.size() % 128, 0x1A);
    EXPECT_EQ(members_of(zip).size(), issue_files().size());
    Bytes lha = lha_of(issue_files(), LhaMethod::kLz5);
    lha.pop_back();  // the end mark, which not every archiver wrote
    lha.insert(lha.end(), 128 - lha.size() % 128, 0x1A);
    EXPECT_EQ(members_of(lha).size(), issue_files().size());
}

TEST(ArchiveMembers, AnEmptyZipHasNoFiles) {
    EXPECT_TRUE(members_of(tools::write_zip({})).empty());
}

// --- Names ------------------------------------------------------------------------------------

TEST(MemberNames, TurnBackslashesAndDropEmptyAndDotSteps) {
    EXPECT_EQ(checked_member_name("SUB\\NEWS.TXT"), "SUB/NEWS.TXT");
    EXPECT_EQ(checked_member_name("./A//B/./C.TXT"), "A/B/C.TXT");
    EXPECT_EQ(checked_member_name("SUB/"), "SUB");
    EXPECT_EQ(checked_member_name("FOO..TXT"), "FOO..TXT");  // dots inside a name lead nowhere
    EXPECT_EQ(checked_member_name("."), "");
}

// --- Hostile and damaged archives ---------------------------------------------------------------

Bytes with_byte(Bytes bytes, std::size_t at, std::uint8_t value) {
    bytes.at(at) = value;
    return bytes;
}

// An -lh0- archive of one member whose method is renamed, its header's checksum kept right.
Bytes lha_with_method(char method) {
    Bytes archive = tools::write_lha({{"A.TXT", bytes_of("abc"), LhaMethod::kLh0}});
    archive[5] = static_cast<std::uint8_t>(method);
    std::uint8_t sum = 0;
    for (std::size_t i = 2; i < archive[0] + 2u; ++i)
        sum = static_cast<std::uint8_t>(sum + archive[i]);
    archive[1] = sum;
    return archive;
}

// A member of `count` zero bytes whose header says `claim` bytes (the truth when not given).
ZipMember zeros_member(const char* name, std::uint64_t count,
                       std::optional<std::uint32_t> claim = std::nullopt) {
    return {name,
            {},
            ZipMethod::kDeflated,
            tools::zip_deflated_zeros(count),
            claim.value_or(static_cast<std::uint32_t>(count)),
            tools::zip_crc_of_zeros(count)};
}

struct HostileArchive {
    const char* name;
    std::function<Bytes()> make;
    std::string refusal;  // the whole message, or its start when it ends in "..."
};

class HostileArchives : public testing::TestWithParam<HostileArchive> {};

TEST_P(HostileArchives, AreRefusedAsAWhole) {
    const std::string refusal = refusal_of(GetParam().make());
    const std::string& expected = GetParam().refusal;
    if (expected.ends_with("...")) {
        EXPECT_TRUE(refusal.starts_with(expected.substr(0, expected.size() - 3))) << refusal;
    } else {
        EXPECT_EQ(refusal, expected);
    }
}

// A ZIP of one member named `directory_name` in the archive's directory and `local_name` (as
// long) in its local header, which comes first.
Bytes zip_with_local_name(const std::string& directory_name, const std::string& local_name) {
    Bytes zip = tools::write_zip({{directory_name, bytes_of("x"), ZipMethod::kStored}});
    std::copy(local_name.begin(), local_name.end(), zip.begin() + 30);
    return zip;
}

const Bytes& sample_zip() {
    static const Bytes zip = zip_of(issue_files(), ZipMethod::kDeflated, false);
    return zip;
}
const Bytes& sample_lz5() {
    static const Bytes lha = lha_of(issue_files(), LhaMethod::kLz5);
    return lha;
}

INSTANTIATE_TEST_SUITE_P(
    Archive, HostileArchives,
    testing::Values(
        HostileArchive{"zip_parent",
                       [] {
                           return tools::write_zip({{"../EVIL.TXT", bytes_of("x")}});
                       },
                       "member ../EVIL.TXT: name leads outside the archive"},
        HostileArchive{"zip_parent_after_a_good_member",
                       [] {
                           return tools::write_zip({{"INDEX.DOC", bytes_of("x")},
                                                    {"SUB/../../EVIL.TXT", bytes_of("x")}});
                       },
                       "member SUB/../../EVIL.TXT: name leads outside the archive"},
        HostileArchive{"zip_absolute",
                       [] {
                           return tools::write_zip({{"/ETC/EVIL.TXT", bytes_of("x")}});
                       },
                       "member /ETC/EVIL.TXT: name is absolute"},
        HostileArchive{"zip_parent_folder",
                       [] {
                           return tools::write_zip({{"../", {}, ZipMethod::kStored}});
                       },
                       "member ../: name leads outside the archive"},
        HostileArchive{"zip_dos_parent",
                       [] {
                           return tools::write_zip({{"..\\EVIL.TXT", bytes_of("x")}});
                       },
                       "member ../EVIL.TXT: name leads outside the archive"},
        HostileArchive{"zip_dos_parent_inside",
                       [] {
                           return tools::write_zip({{"x\\..\\..\\EVIL.TXT", bytes_of("x")}});
                       },
                       "member x/../../EVIL.TXT: name leads outside the archive"},
        HostileArchive{"zip_drive_letter",
                       [] {
                           return tools::write_zip({{"C:EVIL.TXT", bytes_of("x")}});
                       },
                       "member C:EVIL.TXT: name is absolute"},
        HostileArchive{"zip_network_share",
                       [] {
                           return tools::write_zip({{"\\\\server\\share\\x", bytes_of("x")}});
                       },
                       "member //server/share/x: name is absolute"},
        HostileArchive{"zip_local_name_leads_outside",
                       [] { return zip_with_local_name("SUB/A/EVIL.TXT", "../../EVIL.TXT"); },
                       "member ../../EVIL.TXT: name leads outside the archive"},
        HostileArchive{"zip_local_name_differs",
                       [] { return zip_with_local_name("INDEX.DOC", "INDEX.TXT"); },
                       "member INDEX.TXT: named INDEX.DOC in the archive's directory"},
        HostileArchive{"lha_dos_parent",
                       [] {
                           return tools::write_lha({{"..\\EVIL.TXT", bytes_of("x")}});
                       },
                       "member ../EVIL.TXT: name leads outside the archive"},
        HostileArchive{"lha_drive_letter",
                       [] {
                           return tools::write_lha({{"C:\\EVIL.TXT", bytes_of("x")}});
                       },
                       "member C:/EVIL.TXT: name is absolute"},
        HostileArchive{"zip_over_the_bound",
                       [] { return tools::write_zip({zeros_member("BIG.TXT", 64 * kMiB + 1)}); },
                       "member BIG.TXT: larger than 64 MiB"},
        HostileArchive{
            "zip_bomb_whose_header_says_100_bytes",
            [] { return tools::write_zip({zeros_member("BOMB.TXT", 1024 * kMiB, 100)}); },
            "member BOMB.TXT: expands beyond the 100 bytes its header states"},
        HostileArchive{
            "zip_bomb_whose_header_says_60_mib",
            [] { return tools::write_zip({zeros_member("BOMB.TXT", 1024 * kMiB, 60 * kMiB)}); },
            "member BOMB.TXT: expands beyond the 62914560 bytes its header states"},
        HostileArchive{"zip_members_over_the_bound_in_all",
                       [] {
                           std::vector<ZipMember> members;
                           for (const char* name : {"A", "B", "C", "D", "E"}) {
                               members.push_back(zeros_member(name, 60 * kMiB));
                           }
                           return tools::write_zip(members);
                       },
                       "member E: the archive's files come to more than 256 MiB in all"},
        HostileArchive{"zip_truncated",
                       [] { return Bytes(sample_zip().begin(), sample_zip().begin() + 2000); },
                       "damaged ZIP archive: no central directory (cut short?)"},
        HostileArchive{"zip_cut_between_members",
                       [] {
                           const Bytes zip = tools::write_zip(
                               {{"A.TXT", bytes_of("a")}, {"B.TXT", bytes_of("b")}});
                           const std::size_t first = 30 + 5 + 3;  // header, name, stream
                           return Bytes(zip.begin(), zip.begin() + first);
                       },
                       "damaged ZIP archive: no central directory (cut short?)"},
        HostileArchive{"zip_bad_crc",
                       [] {
                           return tools::write_zip(
                               {{"INDEX.DOC", {}, ZipMethod::kStored, bytes_of("abd"), 3}});
                       },
                       "member INDEX.DOC: cannot be read: damaged: its CRC does not match"},
        HostileArchive{
            "zip_imploded",
            [] {
                return tools::write_zip(
                    {{"OLD.TXT", bytes_of("abc"), ZipMethod::kImploded, bytes_of("\x0d\x02")}});
            },
            "member OLD.TXT: cannot be read: compressed by imploding (method 6), a method the "
            "program does not read"},
        HostileArchive{"zip_encrypted",
                       [] {
                           ZipMember secret{"SECRET.TXT", bytes_of("abc"), ZipMethod::kStored};
                           secret.flags = 1;
                           return tools::write_zip({secret});
                       },
                       "member SECRET.TXT: encrypted, which the program does not read"},
        HostileArchive{"lha_over_the_bound",
                       [] {
                           return tools::write_lha({{"BIG.TXT", bytes_of("x"), LhaMethod::kLh0,
                                                     static_cast<std::uint32_t>(64 * kMiB + 1)}});
                       },
                       "member BIG.TXT: larger than 64 MiB"},
        HostileArchive{"lha_header_says_fewer_bytes",
                       [] {
                           return tools::write_lha(
                               {{"A.TXT", sample_file("INDEX.DOC"), LhaMethod::kLz5, 100}});
                       },
                       "member A.TXT: damaged: its CRC does not match"},
        HostileArchive{"lha_header_says_more_bytes",
                       [] {
                           return tools::write_lha(
                               {{"A.TXT", sample_file("INDEX.DOC"), LhaMethod::kLh0, 5000}});
                       },
                       "member A.TXT: damaged: ..."},
        HostileArchive{"lha_truncated",
                       [] { return Bytes(sample_lz5().begin(), sample_lz5().begin() + 2000); },
                       "member DESK.HR: damaged: only 1 of its 19200 bytes could be read"},
        HostileArchive{"lha_damaged_header_after_a_member",
                       [] { return with_byte(sample_lz5(), sample_lz5().size() - 1, 7); },
                       "damaged LHA archive: no readable header at byte ..."},
        HostileArchive{"lha_unknown_method", [] { return lha_with_method('9'); },
                       "member A.TXT: compressed by -lh9-, a method the program does not read"}),
    name_of_case<HostileArchive>);

// --- Recognition ------------------------------------------------------------------------------

struct Head {
    const char* name;
    std::function<Bytes()> make;  // made when the test runs, not when the tests are listed
    bool archive;
};

class Heads : public testing::TestWithParam<Head> {};

TEST_P(Heads, AreRecognisedByContentOnly) {
    EXPECT_EQ(looks_like_archive(GetParam().make()), GetParam().archive);
}

Bytes head_of(Bytes bytes) {
    bytes.resize(std::min<std::size_t>(bytes.size(), 64));
    return bytes;
}

Bytes lha_level(int level) {
    const Bytes made = jlha_archive({{"A.TXT", bytes_of("some text some text some text")}}, level);
    return head_of(made);
}

Bytes lz5_start(std::size_t count) {
    return Bytes(sample_lz5().begin(), sample_lz5().begin() + static_cast<std::ptrdiff_t>(count));
}

INSTANTIATE_TEST_SUITE_P(
    Archive, Heads,
    testing::Values(
        Head{"zip", [] { return head_of(zip_of(issue_files(), ZipMethod::kStored, false)); }, true},
        Head{"empty_zip", [] { return tools::write_zip({}); }, true},
        Head{"zip_with_split_marker", [] { return bytes_of("PK\x07\x08PK\x03\x04...."); }, true},
        Head{"lha_level0", [] { return lha_level(0); }, true},
        Head{"lha_level1", [] { return lha_level(1); }, true},
        Head{"lha_level2", [] { return lha_level(2); }, true},
        Head{"lha_head_shorter_than_its_header", [] { return lz5_start(24); }, true},
        Head{"lha_bad_checksum", [] { return head_of(with_byte(sample_lz5(), 1, 0)); }, false},
        Head{"lha_level3", [] { return head_of(with_byte(sample_lz5(), 20, 3)); }, false},
        Head{"lha_too_short", [] { return lz5_start(20); }, false},
        Head{"text", [] { return bytes_of("-lh5- is how it starts, PK\x03\x04"); }, false},
        Head{"split_marker_alone", [] { return bytes_of("PK\x07\x08...."); }, false},
        Head{"nothing", [] { return Bytes{}; }, false},
        Head{"disk_boot_sector", [] { return Bytes(64, 0xE5); }, false}),
    name_of_case<Head>);

}  // namespace
}  // namespace vortlen
