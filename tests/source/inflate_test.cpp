#include "source/archive/inflate.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <random>
#include <string>
#include <vector>

#include "source/archive/member_rules.h"
#include "source/archive/zip_member_data.h"
#include "source/source_error.h"

namespace vortlen {
namespace {

using Bytes = std::vector<std::uint8_t>;

// zlib's raw deflate of `data` at `level` with `strategy`.
Bytes deflated(const Bytes& data, int level, int strategy = Z_DEFAULT_STRATEGY) {
    z_stream stream{};
    EXPECT_EQ(deflateInit2(&stream, level, Z_DEFLATED, -15, 8, strategy), Z_OK);
    Bytes out(deflateBound(&stream, data.size()) + 16);
    stream.next_in = const_cast<std::uint8_t*>(data.data());
    stream.avail_in = static_cast<uInt>(data.size());
    stream.next_out = out.data();
    stream.avail_out = static_cast<uInt>(out.size());
    EXPECT_EQ(deflate(&stream, Z_FINISH), Z_STREAM_END);
    out.resize(stream.total_out);
    deflateEnd(&stream);
    return out;
}

// A reader of `stream` that gives at most `piece` bytes a call.
ReadBytes reader_of(const Bytes& stream, std::size_t piece) {
    return [&stream, piece, at = std::size_t{0}](std::span<std::uint8_t> into) mutable {
        const std::size_t count = std::min({piece, into.size(), stream.size() - at});
        std::copy_n(stream.begin() + static_cast<std::ptrdiff_t>(at), count, into.begin());
        at += count;
        return count;
    };
}

Bytes inflated(const Bytes& stream, std::size_t piece = 1 << 20) {
    Bytes out;
    inflate_raw(reader_of(stream, piece), [&](std::span<const std::uint8_t> run) {
        out.insert(out.end(), run.begin(), run.end());
    });
    return out;
}

Bytes text_bytes() {
    std::string text;
    for (int i = 0; i < 4000; ++i)
        text += "Line " + std::to_string(i % 97) + " of a TRS-80 article.\r";
    return Bytes(text.begin(), text.end());
}

Bytes random_bytes(std::size_t count) {
    std::mt19937 random(12);
    Bytes bytes(count);
    for (std::uint8_t& byte : bytes) byte = static_cast<std::uint8_t>(random());
    return bytes;
}

TEST(Inflate, GivesWhatZlibDeflated_AtEveryLevelAndStrategy_InAnyPieces) {
    const std::vector<Bytes> inputs = {{}, text_bytes(), random_bytes(200000), Bytes(1 << 20, 0)};
    for (const Bytes& input : inputs) {
        for (const int level : {0, 1, 6, 9}) {
            for (const int strategy : {Z_DEFAULT_STRATEGY, Z_FIXED, Z_HUFFMAN_ONLY, Z_RLE}) {
                const Bytes stream = deflated(input, level, strategy);
                EXPECT_EQ(inflated(stream), input)
                    << input.size() << " bytes, level " << level << ", strategy " << strategy;
            }
        }
        EXPECT_EQ(inflated(deflated(input, 9), 1), input) << "a byte at a time";
    }
}

TEST(Inflate, RefusesDamagedStreams) {
    const Bytes stream = deflated(text_bytes(), 9);
    const auto refusal = [](const Bytes& bad) {
        try {
            inflated(bad);
        } catch (const DamagedStream& error) {
            return std::string(error.what());
        }
        return std::string("inflated");
    };
    EXPECT_EQ(refusal(Bytes(stream.begin(), stream.begin() + 100)),
              "damaged: the stream is cut short");
    EXPECT_EQ(refusal({}), "damaged: the stream is cut short");
    EXPECT_EQ(refusal({0x07}), "damaged: a block of an unknown type");
    // A stored block whose length's complement is wrong.
    EXPECT_EQ(refusal({0x01, 0x05, 0x00, 0x00, 0x00}), "damaged: a stored block's length is wrong");
    // A fixed block whose first symbol copies from before the start: length 3 (257), distance 1.
    EXPECT_EQ(refusal({0x03, 0x02, 0x00}), "damaged: a copy reaches before the start");
}

TEST(Inflate, StopsWhereWhatComesOutIsRefused) {
    // 64 MiB of zeros said to be 1,000 bytes: the collector stops it at its stated size.
    const Bytes bomb = deflated(Bytes(64 << 20, 0), 9);
    MemberCollector members;
    members.begin("BOMB.TXT", 1000, true);
    try {
        read_zip_member_data(8, 0, reader_of(bomb, 4096), members);
        FAIL() << "inflated";
    } catch (const SourceError& error) {
        EXPECT_STREQ(error.what(),
                     "member BOMB.TXT: expands beyond the 1000 bytes its header states");
    }
}

TEST(ZipMemberData, ChecksTheMethodAndTheCrc) {
    const Bytes text = text_bytes();
    const std::uint32_t crc =
        static_cast<std::uint32_t>(::crc32(0, text.data(), static_cast<uInt>(text.size())));
    const auto read = [&](std::uint16_t method, const Bytes& data, std::uint32_t stated_crc) {
        MemberCollector members;
        members.begin("A.TXT", text.size(), true);
        try {
            read_zip_member_data(method, stated_crc, reader_of(data, 5000), members);
        } catch (const SourceError& error) {
            return std::string(error.what());
        }
        return members.take().at(0).bytes == text ? std::string("read")
                                                  : std::string("wrong bytes");
    };
    EXPECT_EQ(read(8, deflated(text, 9), crc), "read");
    EXPECT_EQ(read(0, text, crc), "read");
    EXPECT_EQ(read(8, deflated(text, 9), crc ^ 1),
              "member A.TXT: cannot be read: damaged: its CRC does not match");
    EXPECT_EQ(read(6, text, crc),
              "member A.TXT: cannot be read: compressed by imploding (method 6), a method the "
              "program does not read");
    EXPECT_EQ(read(12, text, crc),
              "member A.TXT: cannot be read: compressed by bzip2 (method 12), a method the page "
              "does not read");
    EXPECT_EQ(read(61, text, crc),
              "member A.TXT: cannot be read: compressed by method 61, a method the program does "
              "not read");
    EXPECT_EQ(read(0, Bytes(text.begin(), text.end() - 1), crc),
              "member A.TXT: only " + std::to_string(text.size() - 1) + " of the " +
                  std::to_string(text.size()) + " bytes its header states came out");
}

}  // namespace
}  // namespace vortlen
