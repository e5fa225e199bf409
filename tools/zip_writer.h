// Writes ZIP archives byte for byte the same on every run: a fixed time stamp, the members in the
// order given, no extra fields. Used by make_zip (samples/issue12.zip) and by the tests, which
// also need archives that lie: a size header that is wrong, a stream made by hand.
#pragma once

#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace vortlen::tools {

// Imploding (PKZIP 1's method) only names the method: its stream must be given.
enum class ZipMethod : std::uint16_t { kStored = 0, kImploded = 6, kDeflated = 8 };

struct ZipMember {
    std::string name;
    std::vector<std::uint8_t> bytes;
    ZipMethod method = ZipMethod::kDeflated;
    // For hostile archives: the stored stream as given instead of one made from `bytes`, and a
    // size header that says something else than the truth.
    std::optional<std::vector<std::uint8_t>> stream = std::nullopt;
    std::optional<std::uint32_t> claimed_size = std::nullopt;
    std::optional<std::uint32_t> crc = std::nullopt;  // when `stream` holds other bytes
    std::uint32_t external_attributes = 0x20;         // the DOS archive bit
    std::uint16_t made_by = 20;                       // MS-DOS, version 2.0
    std::uint16_t flags = 0;                          // 800h: the name is UTF-8
};

// 1 June 1987, 12:00:00, in DOS form.
inline constexpr std::uint16_t kZipDosTime = 12 << 11;
inline constexpr std::uint16_t kZipDosDate = (1987 - 1980) << 9 | 6 << 5 | 1;

inline std::vector<std::uint8_t> zip_deflate(const std::vector<std::uint8_t>& bytes) {
    z_stream stream{};
    if (deflateInit2(&stream, 9, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) != Z_OK) {
        throw std::runtime_error("deflateInit2 failed");
    }
    std::vector<std::uint8_t> out(deflateBound(&stream, bytes.size()));
    stream.next_in = const_cast<std::uint8_t*>(bytes.data());
    stream.avail_in = static_cast<uInt>(bytes.size());
    stream.next_out = out.data();
    stream.avail_out = static_cast<uInt>(out.size());
    const int status = deflate(&stream, Z_FINISH);
    out.resize(stream.total_out);
    deflateEnd(&stream);
    if (status != Z_STREAM_END) throw std::runtime_error("deflate failed");
    return out;
}

// A deflate stream of `count` zero bytes made by hand: one fixed-code block, a literal zero and
// then copies of 258 bytes at distance 1 (13 bits each), so a gigabyte takes 6.5 MB.
inline std::vector<std::uint8_t> zip_deflated_zeros(std::uint64_t count) {
    std::vector<std::uint8_t> out;
    std::uint32_t bits = 0;
    int held = 0;
    const auto put = [&](std::uint32_t value, int width) {  // least significant bit first
        bits |= value << held;
        held += width;
        while (held >= 8) {
            out.push_back(static_cast<std::uint8_t>(bits));
            bits >>= 8;
            held -= 8;
        }
    };
    const auto put_code = [&](std::uint32_t code, int width) {  // Huffman codes: first bit first
        for (int i = width - 1; i >= 0; --i) put(code >> i & 1, 1);
    };
    put(1, 1);          // the last block
    put(1, 2);          // fixed codes
    put_code(0x30, 8);  // literal 0
    std::uint64_t left = count - 1;
    while (left >= 258) {
        put_code(0xC5, 8);  // length 258 (code 285)
        put_code(0, 5);     // distance 1
        left -= 258;
    }
    while (left-- > 0) put_code(0x30, 8);
    put_code(0, 7);  // end of block (code 256)
    if (held > 0) out.push_back(static_cast<std::uint8_t>(bits));
    return out;
}

inline std::uint32_t zip_crc_of_zeros(std::uint64_t count) {
    const std::vector<std::uint8_t> block(64 * 1024, 0);
    uLong crc = crc32(0, nullptr, 0);
    for (; count > 0; count -= std::min<std::uint64_t>(count, block.size())) {
        crc = crc32(crc, block.data(),
                    static_cast<uInt>(std::min<std::uint64_t>(count, block.size())));
    }
    return static_cast<std::uint32_t>(crc);
}

namespace zip_detail {

inline void put16(std::vector<std::uint8_t>& out, std::uint32_t value) {
    out.push_back(static_cast<std::uint8_t>(value));
    out.push_back(static_cast<std::uint8_t>(value >> 8));
}
inline void put32(std::vector<std::uint8_t>& out, std::uint32_t value) {
    put16(out, value & 0xFFFF);
    put16(out, value >> 16);
}

struct Written {
    std::uint32_t crc, compressed, size, offset;
};

}  // namespace zip_detail

inline std::vector<std::uint8_t> write_zip(const std::vector<ZipMember>& members) {
    using namespace zip_detail;
    std::vector<std::uint8_t> out;
    std::vector<Written> written;
    for (const ZipMember& member : members) {
        const std::vector<std::uint8_t> stream = member.stream ? *member.stream
                                                 : member.method == ZipMethod::kStored
                                                     ? member.bytes
                                                     : zip_deflate(member.bytes);
        const Written entry{
            member.crc.value_or(static_cast<std::uint32_t>(
                crc32(0, member.bytes.data(), static_cast<uInt>(member.bytes.size())))),
            static_cast<std::uint32_t>(stream.size()),
            member.claimed_size.value_or(static_cast<std::uint32_t>(member.bytes.size())),
            static_cast<std::uint32_t>(out.size())};
        written.push_back(entry);
        put32(out, 0x04034B50);
        put16(out, member.method == ZipMethod::kStored ? 10 : 20);
        put16(out, member.flags);
        put16(out, static_cast<std::uint16_t>(member.method));
        put16(out, kZipDosTime);
        put16(out, kZipDosDate);
        put32(out, entry.crc);
        put32(out, entry.compressed);
        put32(out, entry.size);
        put16(out, static_cast<std::uint32_t>(member.name.size()));
        put16(out, 0);  // extra field
        out.insert(out.end(), member.name.begin(), member.name.end());
        out.insert(out.end(), stream.begin(), stream.end());
    }
    const auto directory_start = static_cast<std::uint32_t>(out.size());
    for (std::size_t i = 0; i < members.size(); ++i) {
        const ZipMember& member = members[i];
        const Written& entry = written[i];
        put32(out, 0x02014B50);
        put16(out, member.made_by);
        put16(out, member.method == ZipMethod::kStored ? 10 : 20);
        put16(out, member.flags);
        put16(out, static_cast<std::uint16_t>(member.method));
        put16(out, kZipDosTime);
        put16(out, kZipDosDate);
        put32(out, entry.crc);
        put32(out, entry.compressed);
        put32(out, entry.size);
        put16(out, static_cast<std::uint32_t>(member.name.size()));
        put16(out, 0);  // extra field
        put16(out, 0);  // comment
        put16(out, 0);  // disk
        put16(out, 0);  // internal attributes
        put32(out, member.external_attributes);
        put32(out, entry.offset);
        out.insert(out.end(), member.name.begin(), member.name.end());
    }
    const auto directory_size = static_cast<std::uint32_t>(out.size()) - directory_start;
    put32(out, 0x06054B50);
    put16(out, 0);
    put16(out, 0);
    put16(out, static_cast<std::uint32_t>(members.size()));
    put16(out, static_cast<std::uint32_t>(members.size()));
    put32(out, directory_size);
    put32(out, directory_start);
    put16(out, 0);  // comment
    return out;
}

}  // namespace vortlen::tools
