// The program's own LHA reader (the web page's) against the program's reading through liblhasa:
// every archive of a table, and every cut and every changed header byte of a few, give the same
// members or the same refusal in the same words from both.
#include "source/archive/lha_data.h"

#include <gtest/gtest.h>

#include <functional>

#include "archive_fixtures.h"
#include "source/archive/held_archive.h"

namespace vortlen {
namespace {

using File = MemoryIssueSource::File;
using tools::LhaMember;
using tools::LhaMethod;

// What a reading gave: each member's name, size and CRC a line, or the refusal's words.
std::string outcome(const std::function<std::vector<File>()>& read) {
    try {
        std::string text;
        for (const File& file : read()) {
            text += file.name + " " + std::to_string(file.bytes.size()) + " " +
                    std::to_string(lha_crc16(0, file.bytes)) + "\n";
        }
        return text;
    } catch (const SourceError& error) {
        return std::string("refused: ") + error.what();
    }
}

std::string program_outcome(const Bytes& archive) {
    return outcome([&] { return members_of(archive); });
}
std::string page_outcome(const Bytes& archive) {
    return outcome([&] { return read_held_archive(archive); });
}

// A level-0 header and `stream` as a member's data, with the length and CRC given.
Bytes raw_member(const std::string& name, const char* method, const Bytes& stream,
                 std::uint32_t length, std::uint16_t crc) {
    Bytes header(method, method + 5);
    const auto put32 = [&header](std::uint32_t value) {
        for (int i = 0; i < 4; ++i) header.push_back(static_cast<std::uint8_t>(value >> 8 * i));
    };
    put32(static_cast<std::uint32_t>(stream.size()));
    put32(length);
    put32(0x0EC16000);
    header.push_back(0x20);
    header.push_back(0);
    header.push_back(static_cast<std::uint8_t>(name.size()));
    header.insert(header.end(), name.begin(), name.end());
    header.push_back(static_cast<std::uint8_t>(crc));
    header.push_back(static_cast<std::uint8_t>(crc >> 8));
    std::uint8_t sum = 0;
    for (const std::uint8_t byte : header) sum = static_cast<std::uint8_t>(sum + byte);
    Bytes out{static_cast<std::uint8_t>(header.size()), sum};
    out.insert(out.end(), header.begin(), header.end());
    out.insert(out.end(), stream.begin(), stream.end());
    return out;
}

Bytes one_member(const std::string& name, const char* method, const Bytes& stream,
                 const Bytes& expanded) {
    Bytes archive = raw_member(name, method, stream, static_cast<std::uint32_t>(expanded.size()),
                               lha_crc16(0, expanded));
    archive.push_back(0);
    return archive;
}

// Bits written first bit first, as the LZSS and Huffman methods read them.
class BitWriter {
public:
    void put(std::uint32_t value, int count) {
        for (int i = count - 1; i >= 0; --i) {
            if (used_ % 8 == 0) bytes_.push_back(0);
            if (value >> i & 1) bytes_.back() |= static_cast<std::uint8_t>(0x80 >> used_ % 8);
            ++used_;
        }
    }
    const Bytes& bytes() const { return bytes_; }

private:
    Bytes bytes_;
    std::size_t used_ = 0;
};

// -lz5- copies of 18 bytes from every position of the ring before anything was written to it:
// the ring's first contents come out.
Bytes lz5_first_ring() {
    Bytes stream;
    for (std::size_t from = 0; from < 4096; from += 18 * 8) {
        stream.push_back(0);  // eight copies
        for (std::size_t k = 0; k < 8; ++k) {
            const std::size_t at = (from + 18 * k) & 0xFFF;
            stream.push_back(static_cast<std::uint8_t>(at));
            stream.push_back(static_cast<std::uint8_t>((at >> 4 & 0xF0) | 15));
        }
    }
    Bytes ring;
    for (int value = 0; value < 256; ++value)
        ring.insert(ring.end(), 13, static_cast<std::uint8_t>(value));
    for (int value = 0; value < 256; ++value) ring.push_back(static_cast<std::uint8_t>(value));
    for (int value = 255; value >= 0; --value) ring.push_back(static_cast<std::uint8_t>(value));
    ring.insert(ring.end(), 128, 0);
    ring.insert(ring.end(), 110, ' ');
    ring.insert(ring.end(), 18, 0);
    // The copies write from 4096 - 18 on, over what the last ones read.
    Bytes expanded;
    std::size_t write_at = 4096 - 18;
    for (std::size_t from = 0; expanded.size() < 8 * 18 * ((4096 + 143) / 144); from += 18) {
        for (std::size_t i = 0; i < 18; ++i) {
            const std::uint8_t byte = ring[(from + i) & 0xFFF];
            ring[write_at] = byte;
            write_at = (write_at + 1) & 0xFFF;
            expanded.push_back(byte);
        }
    }
    return one_member("RING.TXT", "-lz5-", stream, expanded);
}

// -lzs-: eight literals, a copy of them by their place in the ring (written from 2048 - 17),
// and a copy from a place not yet written (blanks).
Bytes lzs_stream() {
    BitWriter bits;
    const std::string text = "ABCDEFGH";
    for (const char c : text) {
        bits.put(1, 1);
        bits.put(static_cast<std::uint8_t>(c), 8);
    }
    bits.put(0, 1);
    bits.put(2048 - 17, 11);
    bits.put(8 - 2, 4);
    bits.put(0, 1);
    bits.put(100, 11);
    bits.put(15, 4);
    return one_member("A.TXT", "-lzs-", bits.bytes(),
                      bytes_of("ABCDEFGHABCDEFGH" + std::string(17, ' ')));
}

// -lh5-: one block whose codes each hold a single symbol (taking no bits): ten copies of 18
// bytes from 4,097 to 8,191 bytes back, before anything was written (blanks).
Bytes lh5_first_window() {
    BitWriter bits;
    bits.put(10, 16);                  // ten commands
    bits.put(0, 5), bits.put(0, 5);    // the lengths' code: one symbol
    bits.put(0, 9), bits.put(271, 9);  // the commands' code: one symbol, a copy of 18
    bits.put(0, 4), bits.put(13, 4);   // the distances' code: one symbol, 13 bits
    for (int k = 0; k < 10; ++k) bits.put(static_cast<std::uint32_t>(400 * k), 12);
    return one_member("A.TXT", "-lh5-", bits.bytes(), Bytes(180, ' '));
}

// A member's method renamed, its header's checksum kept right (level 0).
Bytes with_method(Bytes archive, const char* method) {
    std::copy(method, method + 5, archive.begin() + 2);
    std::uint8_t sum = 0;
    for (std::size_t i = 2; i < archive[0] + 2u; ++i)
        sum = static_cast<std::uint8_t>(sum + archive[i]);
    archive[1] = sum;
    return archive;
}

Bytes written(LhaMethod method, std::optional<std::uint32_t> claim = std::nullopt) {
    return lha_of(issue_files(), method, claim);
}

struct LhaCase {
    const char* name;
    std::function<Bytes()> make;
    bool read;  // whether the program reads it
};

class LhaArchives : public testing::TestWithParam<LhaCase> {};

TEST_P(LhaArchives, AreReadOrRefusedAsTheProgramReadsThem) {
    const Bytes archive = GetParam().make();
    ASSERT_FALSE(archive.empty());
    const std::string program = program_outcome(archive);
    EXPECT_EQ(page_outcome(archive), program);
    EXPECT_EQ(program.starts_with("refused: "), !GetParam().read) << program;
}

Bytes cut(Bytes bytes, std::size_t size) {
    bytes.resize(size);
    return bytes;
}

INSTANTIATE_TEST_SUITE_P(
    Lha, LhaArchives,
    testing::Values(
        LhaCase{"lh0", [] { return written(LhaMethod::kLh0); }, true},
        LhaCase{"lz5", [] { return written(LhaMethod::kLz5); }, true},
        LhaCase{"lh1", [] { return written(LhaMethod::kLh1); }, true},
        // Long enough that the tree is built again with its frequencies halved, several times.
        LhaCase{"lh1_long",
                [] {
                    Bytes text;
                    for (int i = 0; i < 6; ++i) {
                        for (const File& file : issue_files()) {
                            text.insert(text.end(), file.bytes.begin(), file.bytes.end());
                        }
                    }
                    return tools::write_lha({{"LONG.TXT", text, LhaMethod::kLh1}});
                },
                true},
        LhaCase{"lz4", [] { return with_method(written(LhaMethod::kLh0), "-lz4-"); }, true},
        LhaCase{"pm0_after_a_member",
                [] {
                    Bytes archive = raw_member("A.TXT", "-lh0-", bytes_of("a\r"), 2,
                                               lha_crc16(0, bytes_of("a\r")));
                    const Bytes pm0 =
                        one_member("B.TXT", "-pm0-", bytes_of("b\r"), bytes_of("b\r"));
                    archive.insert(archive.end(), pm0.begin(), pm0.end());
                    return archive;
                },
                true},
        LhaCase{"lh5_level0", [] { return jlha_archive(issue_files(), 0); }, true},
        LhaCase{"lh5_level1", [] { return jlha_archive(issue_files(), 1); }, true},
        LhaCase{"lh5_level2", [] { return jlha_archive(issue_files(), 2); }, true},
        LhaCase{"lh6", [] { return jlha_archive(issue_files(), 2, "o6"); }, true},
        LhaCase{"lh7", [] { return jlha_archive(issue_files(), 1, "o7"); }, true},
        LhaCase{"lh0_by_jlha", [] { return jlha_archive(issue_files(), 2, "z"); }, true},
        // A -lh5- stream of a small file whose distances' code has 13 symbols at most reads
        // the same as -lh4-.
        LhaCase{
            "lh4",
            [] {
                return with_method(jlha_archive({{"A.TXT", sample_file("NEWS.TXT")}}, 0), "-lh4-");
            },
            true},
        LhaCase{"lz5_first_ring", lz5_first_ring, true}, LhaCase{"lzs", lzs_stream, true},
        LhaCase{"lh5_first_window", lh5_first_window, true},
        LhaCase{"folder_entry",
                [] {
                    Bytes folder = raw_member("SUB\\", "-lhd-", {}, 0, 0);
                    const Bytes rest = written(LhaMethod::kLz5);
                    folder.insert(folder.end(), rest.begin(), rest.end());
                    return folder;
                },
                true},
        LhaCase{"padded_to_a_block",
                [] {
                    Bytes lha = cut(written(LhaMethod::kLz5), written(LhaMethod::kLz5).size() - 1);
                    lha.insert(lha.end(), 128 - lha.size() % 128, 0x1A);
                    return lha;
                },
                true},
        LhaCase{"dos_parent",
                [] {
                    return tools::write_lha({{"..\\EVIL.TXT", bytes_of("x")}});
                },
                false},
        LhaCase{"drive_letter",
                [] {
                    return tools::write_lha({{"C:\\EVIL.TXT", bytes_of("x")}});
                },
                false},
        LhaCase{"over_the_bound",
                [] {
                    return tools::write_lha(
                        {{"BIG.TXT", bytes_of("x"), LhaMethod::kLh0, 64 * 1024 * 1024 + 1}});
                },
                false},
        LhaCase{"says_fewer_bytes", [] { return written(LhaMethod::kLz5, 100); }, false},
        LhaCase{"says_more_bytes", [] { return written(LhaMethod::kLh0, 5000); }, false},
        LhaCase{"lh1_says_more_bytes", [] { return written(LhaMethod::kLh1, 5000); }, false},
        LhaCase{"lh5_says_more_bytes",
                [] {
                    Bytes lha = jlha_archive({{"A.TXT", sample_file("NEWS.TXT")}}, 0);
                    lha[11] = static_cast<std::uint8_t>(lha[11] + 1);
                    return with_method(lha, "-lh5-");
                },
                false},
        LhaCase{"unknown_method", [] { return with_method(written(LhaMethod::kLh0), "-lh9-"); },
                false},
        LhaCase{"empty_name",
                [] {
                    return tools::write_lha({{"", bytes_of("x")}});
                },
                false},
        LhaCase{"folder_named_as_a_file", [] { return raw_member("SUB", "-lhd-", {}, 0, 0); },
                false},
        LhaCase{"file_named_as_a_folder",
                [] {
                    return tools::write_lha({{"SUB\\", bytes_of("x")}});
                },
                true}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

// Cut anywhere, an archive is refused or read the same by both readers, in the same words.
TEST(LhaArchives, CutAnywhere_AreRefusedInTheProgramsWords) {
    int which = 0;
    for (const Bytes& archive :
         {written(LhaMethod::kLz5), written(LhaMethod::kLh1), jlha_archive(issue_files(), 2),
          jlha_archive(issue_files(), 1), jlha_archive(issue_files(), 0, "o7"), lzs_stream(),
          lh5_first_window()}) {
        ASSERT_FALSE(archive.empty());
        ++which;
        for (std::size_t size = 1; size < archive.size(); size += archive.size() < 200 ? 1 : 37) {
            const Bytes part = cut(archive, size);
            EXPECT_EQ(page_outcome(part), program_outcome(part))
                << "cut at " << size << " of " << which;
        }
    }
}

// The words of an outcome up to what is wrong with a damaged member's data.
std::string up_to_the_damage(const std::string& words) {
    const std::size_t damage = words.find("damaged: ");
    return damage == std::string::npos ? words : words.substr(0, damage);
}

// Every byte of the first header and of the first of the data changed: the same verdict in the
// same words from both, up to what is wrong with a member's data (how much of damaged Huffman
// data comes out before it is known to be damaged is each decoder's own).
TEST(LhaArchives, WithAByteChanged_AreRefusedInTheProgramsWords) {
    for (const Bytes& archive : {written(LhaMethod::kLz5), jlha_archive(issue_files(), 0),
                                 jlha_archive(issue_files(), 1), jlha_archive(issue_files(), 2)}) {
        ASSERT_FALSE(archive.empty());
        std::size_t header = archive[0] + 2u;
        if (archive[20] == 2) header = archive[0] | archive[1] << 8;
        for (std::size_t at = 0; at < std::min<std::size_t>(archive.size(), header + 96); ++at) {
            for (const int change : {0x01, 0x80, 0xFF}) {
                Bytes changed = archive;
                changed[at] = static_cast<std::uint8_t>(changed[at] ^ change);
                const std::string program = program_outcome(changed);
                const std::string page = page_outcome(changed);
                EXPECT_EQ(up_to_the_damage(page), up_to_the_damage(program))
                    << "byte " << at << " ^ " << change;
            }
        }
    }
}

TEST(LhaArchives, AreKnownByTheHeldReadingBesideZip) {
    EXPECT_TRUE(looks_like_held_archive(written(LhaMethod::kLz5)));
    EXPECT_TRUE(looks_like_held_archive(tools::write_zip({{"A.TXT", bytes_of("a")}})));
    EXPECT_FALSE(looks_like_held_archive(bytes_of("-lh5- is how it starts")));
    EXPECT_EQ(page_outcome(bytes_of("plain text")), "refused: not a ZIP or LHA archive");
}

}  // namespace
}  // namespace vortlen
