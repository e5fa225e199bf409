// The program's own reader of a ZIP archive held in memory (the web page's, for the archives
// among an archive's members) against the archive library's reading of the same bytes: the same
// files, and the same refusals, in the same words where the member rules speak.
#include "source/archive/zip_bytes.h"

#include <gtest/gtest.h>

#include <functional>

#include "archive_fixtures.h"
#include "source/archive/held_zip.h"

namespace vortlen {
namespace {

using File = MemoryIssueSource::File;
using tools::ZipMember;
using tools::ZipMethod;

constexpr std::uint64_t kMiB = 1024 * 1024;

std::string files_text(const std::vector<File>& files) {
    std::string text;
    for (const File& file : files) {
        text += file.name + ":" + std::string(file.bytes.begin(), file.bytes.end()) + "\n";
    }
    return text;
}

std::string page_refusal(const Bytes& archive) {
    try {
        read_zip_bytes(archive);
        return "(read)";
    } catch (const SourceError& error) {
        return error.what();
    }
}

// The archive as a shelf that is one ZIP holds it, each member unpacked on its own: its files, or
// the words that refuse the first that cannot be unpacked; "(not held)" where it is left whole to
// the archive library.
std::string held_reading(const Bytes& archive) {
    const MemoryFile file(archive);
    const std::shared_ptr<const HeldZip> held =
        HeldZip::hold(file.fd(), static_cast<std::int64_t>(archive.size()));
    if (!held) return "(not held)";
    try {
        std::vector<File> files;
        for (std::size_t k = 0; k < held->names().size(); ++k) files.push_back(held->member(k, nullptr));
        return files_text(files);
    } catch (const SourceError& error) {
        return error.what();
    }
}

struct ZipCase {
    const char* name;
    std::function<Bytes()> make;
};

template <typename Case>
std::string name_of(const testing::TestParamInfo<Case>& param_info) {
    return param_info.param.name;
}

class ReadableZips : public testing::TestWithParam<ZipCase> {};

TEST_P(ReadableZips, GiveTheFilesTheArchiveLibraryGives) {
    const Bytes archive = GetParam().make();
    ASSERT_TRUE(looks_like_zip(archive));
    const std::string page = files_text(read_zip_bytes(archive));
    EXPECT_EQ(page, files_text(members_of(archive)));
    EXPECT_EQ(held_reading(archive), page);
    if (std::string_view(GetParam().name).starts_with("zip64")) {
        EXPECT_EQ(page, "A.TXT:zip64\r\n");
    }
}

std::uint32_t field32(const Bytes& zip, std::size_t at) {
    return zip[at] | zip[at + 1] << 8 | zip[at + 2] << 16 |
           static_cast<std::uint32_t>(zip[at + 3]) << 24;
}

void put32(Bytes& zip, std::size_t at, std::uint32_t value) {
    for (int k = 0; k < 4; ++k) zip[at + k] = static_cast<std::uint8_t>(value >> (8 * k));
}

void put16(Bytes& zip, std::size_t at, std::uint32_t value) {
    zip[at] = static_cast<std::uint8_t>(value);
    zip[at + 1] = static_cast<std::uint8_t>(value >> 8);
}

// Where the end record and the first directory entry of an archive without comment are.
std::size_t end_record(const Bytes& zip) { return zip.size() - 22; }
std::size_t directory(const Bytes& zip) { return field32(zip, end_record(zip) + 16); }

// One deflated member, A.TXT; `change` then makes its records lie.
Bytes one_member(const std::function<void(Bytes&)>& change) {
    Bytes zip = tools::write_zip({{"A.TXT", bytes_of("the swap meet, the swap meet\r")}});
    change(zip);
    return zip;
}

// An archive that was to be split over disks and then was not: `marker` before the first local
// header, every offset counting it.
Bytes spanned(std::string_view marker) {
    const Bytes plain = tools::write_zip({{"INDEX.DOC", bytes_of("Index\r"), ZipMethod::kStored},
                                          {"SUB/NEWS.TXT", Bytes(5000, 'n')}});
    Bytes zip(marker.begin(), marker.end());
    zip.insert(zip.end(), plain.begin(), plain.end());
    const std::size_t start = directory(zip) + marker.size();
    for (std::size_t at = start; field32(zip, at) == 0x02014B50;
         at += 46 + (zip[at + 28] | zip[at + 29] << 8)) {
        put32(zip, at + 42, field32(zip, at + 42) + static_cast<std::uint32_t>(marker.size()));
    }
    put32(zip, end_record(zip) + 16, static_cast<std::uint32_t>(start));
    return zip;
}

void put64(Bytes& zip, std::uint64_t value) {
    for (int k = 0; k < 8; ++k) zip.push_back(static_cast<std::uint8_t>(value >> (8 * k)));
}
void add32(Bytes& zip, std::uint32_t value) {
    for (int k = 0; k < 4; ++k) zip.push_back(static_cast<std::uint8_t>(value >> (8 * k)));
}
void add16(Bytes& zip, std::uint32_t value) {
    zip.push_back(static_cast<std::uint8_t>(value));
    zip.push_back(static_cast<std::uint8_t>(value >> 8));
}

// One stored member in a ZIP64 archive, as a tool writes it that did not know the size before:
// all ones in the headers' fields, the sizes and offset in ZIP64 extra fields, and, with
// `wide_end`, the ZIP64 end record and its locator before the end record.
Bytes zip64_archive(bool wide_end) {
    const std::string name = "A.TXT";
    const Bytes data = bytes_of("zip64\r");
    const std::uint32_t crc =
        static_cast<std::uint32_t>(crc32(0, data.data(), static_cast<uInt>(data.size())));
    Bytes zip;
    add32(zip, 0x04034B50);
    add16(zip, 45);
    add16(zip, 0);
    add16(zip, 0);  // stored
    add32(zip, 0);  // time and date
    add32(zip, crc);
    add32(zip, 0xFFFFFFFF);
    add32(zip, 0xFFFFFFFF);
    add16(zip, static_cast<std::uint32_t>(name.size()));
    add16(zip, 20);
    zip.insert(zip.end(), name.begin(), name.end());
    add16(zip, 1);
    add16(zip, 16);
    put64(zip, data.size());
    put64(zip, data.size());
    zip.insert(zip.end(), data.begin(), data.end());
    const std::size_t directory = zip.size();
    add32(zip, 0x02014B50);
    add16(zip, 45);
    add16(zip, 45);
    add16(zip, 0);
    add16(zip, 0);
    add32(zip, 0);
    add32(zip, crc);
    add32(zip, 0xFFFFFFFF);
    add32(zip, 0xFFFFFFFF);
    add16(zip, static_cast<std::uint32_t>(name.size()));
    add16(zip, 28);
    add16(zip, 0);
    add16(zip, 0);
    add16(zip, 0);
    add32(zip, 0x20);
    add32(zip, 0xFFFFFFFF);
    zip.insert(zip.end(), name.begin(), name.end());
    add16(zip, 1);
    add16(zip, 24);
    put64(zip, data.size());
    put64(zip, data.size());
    put64(zip, 0);  // the local header's offset
    const std::size_t directory_bytes = zip.size() - directory;
    if (wide_end) {
        const std::size_t wide = zip.size();
        add32(zip, 0x06064B50);
        put64(zip, 44);
        add16(zip, 45);
        add16(zip, 45);
        add32(zip, 0);
        add32(zip, 0);
        put64(zip, 1);
        put64(zip, 1);
        put64(zip, directory_bytes);
        put64(zip, directory);
        add32(zip, 0x07064B50);
        add32(zip, 0);
        put64(zip, wide);
        add32(zip, 1);
    }
    add32(zip, 0x06054B50);
    add32(zip, 0);
    add16(zip, wide_end ? 0xFFFF : 1);
    add16(zip, wide_end ? 0xFFFF : 1);
    add32(zip, wide_end ? 0xFFFFFFFF : static_cast<std::uint32_t>(directory_bytes));
    add32(zip, wide_end ? 0xFFFFFFFF : static_cast<std::uint32_t>(directory));
    add16(zip, 0);
    return zip;
}

ZipMember folder(const char* name) {
    ZipMember member{name, {}, ZipMethod::kStored};
    member.external_attributes = 0x10;
    return member;
}

INSTANTIATE_TEST_SUITE_P(
    Zip, ReadableZips,
    testing::Values(ZipCase{"deflated_and_stored",
                            [] {
                                return tools::write_zip(
                                    {{"INDEX.DOC", bytes_of("Index\r"), ZipMethod::kStored},
                                     {"SUB/NEWS.TXT", Bytes(5000, 'n')},
                                     {"EMPTY.TXT", {}}});
                            }},
                    ZipCase{"folders_passed_over",
                            [] {
                                return tools::write_zip({folder("SUB/"),
                                                         {"SUB/A.TXT", bytes_of("a")},
                                                         {"B.TXT", bytes_of("b")}});
                            }},
                    ZipCase{"dos_names_turned",
                            [] {
                                return tools::write_zip({{"SUB\\A.TXT", bytes_of("a")}});
                            }},
                    ZipCase{"empty", [] { return tools::write_zip({}); }},
                    ZipCase{"zip64_members", [] { return zip64_archive(false); }},
                    ZipCase{"zip64_end_record", [] { return zip64_archive(true); }},
                    ZipCase{"spanned_then_not_pk78", [] { return spanned("PK\7\x08"); }},
                    ZipCase{"spanned_then_not_pk00", [] { return spanned("PK00"); }},
                    ZipCase{"sizes_in_a_data_descriptor",
                            [] {
                                return one_member([](Bytes& zip) {
                                    put16(zip, 6, 8);  // the local header leaves them to it
                                    for (std::size_t at = 14; at < 26; ++at) zip[at] = 0;
                                    put16(zip, directory(zip) + 8, 8);
                                });
                            }},
                    ZipCase{"padding_after_the_archive",
                            [] {
                                Bytes zip = tools::write_zip({{"A.TXT", bytes_of("a")}});
                                zip.resize(zip.size() + 100, 0);
                                return zip;
                            }}),
    name_of<ZipCase>);

struct HostileZip {
    const char* name;
    std::function<Bytes()> make;
    // The page's reading says what the program's says (the record and member rules speak, and the
    // CRC check); else both refuse, each in its own words about damaged data.
    bool same_words;
};

class HostileZips : public testing::TestWithParam<HostileZip> {};

TEST_P(HostileZips, AreRefusedAsTheArchiveLibrarysReadingRefusesThem) {
    const Bytes archive = GetParam().make();
    const std::string program = refusal_of(archive);
    const std::string page = page_refusal(archive);
    ASSERT_NE(program, "(read)");
    // Held as a shelf, a member is refused as it is unpacked, or the archive left to the
    // library, which refuses it whole.
    const std::string held = held_reading(archive);
    if (GetParam().same_words) {
        EXPECT_EQ(page, program);
        if (held != "(not held)") {
            EXPECT_EQ(held, program);
        }
    } else {
        EXPECT_NE(page, "(read)") << program;
        EXPECT_EQ(held, "(not held)");
    }
}

ZipMember zeros(const char* name, std::uint64_t count, std::uint32_t claim) {
    return {name,
            {},
            ZipMethod::kDeflated,
            tools::zip_deflated_zeros(count),
            claim,
            tools::zip_crc_of_zeros(count)};
}

// Held, a member whose data is damaged is refused when it is unpacked, in the words of the page's
// reading, and the members beside it are read still.
TEST(HeldZipMembers, AreRefusedOneByOneWhenUnpackedAndTheRestRead) {
    const Bytes archive = tools::write_zip(
        {{"A/INDEX.DOC", bytes_of("Index\r")},
         {"A/BAD.TXT", {}, ZipMethod::kStored, bytes_of("abd"), 3},
         zeros("B/BOMB.TXT", kMiB, 100),
         {"B/NEWS.TXT", Bytes(70000, 'n'), ZipMethod::kStored}});
    const MemoryFile file(archive);
    const std::shared_ptr<const HeldZip> held =
        HeldZip::hold(file.fd(), static_cast<std::int64_t>(archive.size()));
    ASSERT_TRUE(held);
    ASSERT_EQ(held->names(),
              (std::vector<std::string>{"A/INDEX.DOC", "A/BAD.TXT", "B/BOMB.TXT", "B/NEWS.TXT"}));
    const auto refusal = [&](std::size_t k) {
        try {
            held->member(k, nullptr);
            return std::string("(read)");
        } catch (const SourceError& error) {
            return std::string(error.what());
        }
    };
    EXPECT_EQ(refusal(1), "member A/BAD.TXT: cannot be read: damaged: its CRC does not match");
    EXPECT_EQ(refusal(2), "member B/BOMB.TXT: expands beyond the 100 bytes its header states");
    EXPECT_EQ(held->member(0, nullptr).bytes, bytes_of("Index\r"));
    EXPECT_EQ(held->member(3, nullptr).bytes, Bytes(70000, 'n'));
}

Bytes with_local_name(const std::string& directory_name, const std::string& local_name) {
    Bytes zip = tools::write_zip({{directory_name, bytes_of("x"), ZipMethod::kStored}});
    std::copy(local_name.begin(), local_name.end(), zip.begin() + 30);
    return zip;
}

INSTANTIATE_TEST_SUITE_P(
    Zip, HostileZips,
    testing::Values(
        HostileZip{"parent",
                   [] {
                       return tools::write_zip({{"../EVIL.TXT", bytes_of("x")}});
                   },
                   true},
        HostileZip{"absolute",
                   [] {
                       return tools::write_zip({{"/EVIL.TXT", bytes_of("x")}});
                   },
                   true},
        HostileZip{"dos_parent_inside",
                   [] {
                       return tools::write_zip({{"x\\..\\..\\EVIL.TXT", bytes_of("x")}});
                   },
                   true},
        HostileZip{"local_name_differs", [] { return with_local_name("INDEX.DOC", "INDEX.TXT"); },
                   true},
        HostileZip{"local_name_leads_outside",
                   [] { return with_local_name("SUB/A/EVIL.TXT", "../../EVIL.TXT"); }, true},
        HostileZip{"encrypted",
                   [] {
                       ZipMember secret{"SECRET.TXT", bytes_of("abc"), ZipMethod::kStored};
                       secret.flags = 1;
                       return tools::write_zip({secret});
                   },
                   true},
        HostileZip{"over_the_bound",
                   [] {
                       return tools::write_zip({zeros("BIG.TXT", 64 * kMiB + 1,
                                                      static_cast<std::uint32_t>(64 * kMiB + 1))});
                   },
                   true},
        HostileZip{"bomb_whose_header_says_100_bytes",
                   [] { return tools::write_zip({zeros("BOMB.TXT", 1024 * kMiB, 100)}); }, true},
        HostileZip{"bad_crc",
                   [] {
                       return tools::write_zip(
                           {{"INDEX.DOC", {}, ZipMethod::kStored, bytes_of("abd"), 3}});
                   },
                   true},
        // The directory and the local header lie against each other, one field at a time.
        HostileZip{"directory_crc_lies",
                   [] {
                       return one_member([](Bytes& zip) {
                           const std::size_t at = directory(zip) + 16;
                           put32(zip, at, field32(zip, at) ^ 1);
                       });
                   },
                   true},
        HostileZip{"directory_packed_size_lies",
                   [] {
                       return one_member([](Bytes& zip) {
                           const std::size_t at = directory(zip) + 20;
                           put32(zip, at, field32(zip, at) + 1);
                       });
                   },
                   true},
        HostileZip{"directory_size_lies",
                   [] {
                       return one_member([](Bytes& zip) {
                           const std::size_t at = directory(zip) + 24;
                           put32(zip, at, field32(zip, at) - 1);
                       });
                   },
                   true},
        HostileZip{"local_method_lies",
                   [] { return one_member([](Bytes& zip) { put16(zip, 8, 0); }); }, true},
        HostileZip{
            "local_size_lies",
            [] { return one_member([](Bytes& zip) { put32(zip, 22, field32(zip, 22) + 1); }); },
            true},
        HostileZip{"entry_count_lies",
                   [] {
                       return one_member([](Bytes& zip) {
                           put16(zip, end_record(zip) + 8, 2);
                           put16(zip, end_record(zip) + 10, 2);
                       });
                   },
                   true},
        HostileZip{
            "several_disks",
            [] { return one_member([](Bytes& zip) { put16(zip, end_record(zip) + 4, 1); }); },
            true},
        HostileZip{"two_entries_one_member",
                   [] {
                       Bytes zip = tools::write_zip(
                           {{"A.TXT", Bytes(100, 'a')}, {"A.TXT", Bytes(100, 'a')}});
                       const std::size_t second = directory(zip) + 46 + 5;
                       put32(zip, second + 42, 0);
                       return zip;
                   },
                   true},
        HostileZip{"imploded",
                   [] {
                       return tools::write_zip({{"OLD.TXT", bytes_of("abc"), ZipMethod::kImploded,
                                                 bytes_of("\x0d\x02")}});
                   },
                   false},
        HostileZip{"truncated",
                   [] {
                       const Bytes zip = tools::write_zip(
                           {{"A.TXT", Bytes(5000, 'a')}, {"B.TXT", Bytes(9, 'b')}});
                       return Bytes(zip.begin(), zip.begin() + 60);
                   },
                   true}),
    name_of<HostileZip>);

}  // namespace
}  // namespace vortlen
