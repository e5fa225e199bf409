// Writes small LHA archives with level-0 headers, as the DOS archivers did, in three methods no
// packaged archiver here writes: -lh0- (stored), -lz5- (LArc's LZSS: a 4 KB ring, copies of 3
// to 18 bytes) and -lh1- (LHarc 1's adaptive Huffman coding over the program's tree, literals
// only). Used by the tests; a header may be made to lie about the length for hostile archives.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "source/archive/lha_tree.h"

namespace vortlen::tools {

enum class LhaMethod { kLh0, kLz5, kLh1 };

struct LhaMember {
    std::string name;  // as stored: DOS archives put backslashes between folders
    std::vector<std::uint8_t> bytes;
    LhaMethod method = LhaMethod::kLz5;
    std::optional<std::uint32_t> claimed_length = std::nullopt;
};

namespace lha_detail {

inline std::uint16_t crc16(const std::vector<std::uint8_t>& bytes) {
    std::uint16_t crc = 0;
    for (const std::uint8_t byte : bytes) {
        crc ^= byte;
        for (int bit = 0; bit < 8; ++bit) {
            crc = static_cast<std::uint16_t>((crc & 1) ? (crc >> 1) ^ 0xA001 : crc >> 1);
        }
    }
    return crc;
}

// LZSS over a 4096-byte ring whose writing starts at 4096 - 18. A flag byte precedes each eight
// items, least significant bit first: 1 a literal, 0 a copy of two bytes (the ring position's
// low eight bits; its high four bits, then the length less 3). Copies reach back only into bytes
// this stream wrote, so the ring's initial contents never matter.
inline std::vector<std::uint8_t> encode_lz5(const std::vector<std::uint8_t>& bytes) {
    constexpr std::size_t kRingStart = 4096 - 18;
    constexpr std::size_t kReach = 4000;
    constexpr std::size_t kLongest = 18;
    std::vector<std::uint8_t> out;
    std::vector<std::int64_t> last_at(1 << 16, -1);  // where each pair of bytes was last seen
    std::size_t flag_at = 0;
    int items = 8;
    const auto item = [&](bool literal) {
        if (items == 8) {
            flag_at = out.size();
            out.push_back(0);
            items = 0;
        }
        if (literal) out[flag_at] = static_cast<std::uint8_t>(out[flag_at] | 1 << items);
        ++items;
    };
    std::size_t i = 0;
    while (i < bytes.size()) {
        std::size_t length = 0;
        std::size_t from = 0;
        if (i + 1 < bytes.size()) {
            const std::size_t pair = bytes[i] << 8 | bytes[i + 1];
            const std::int64_t seen = last_at[pair];
            if (seen >= 0 && i - static_cast<std::size_t>(seen) <= kReach) {
                from = static_cast<std::size_t>(seen);
                while (length < kLongest && i + length < bytes.size() &&
                       bytes[from + length] == bytes[i + length]) {
                    ++length;
                }
            }
        }
        const std::size_t step = length >= 3 ? length : 1;
        if (length >= 3) {
            const std::size_t position = (kRingStart + from) & 0xFFF;
            item(false);
            out.push_back(static_cast<std::uint8_t>(position));
            out.push_back(static_cast<std::uint8_t>((position >> 4 & 0xF0) | (length - 3)));
        } else {
            item(true);
            out.push_back(bytes[i]);
        }
        for (std::size_t k = i; k < i + step && k + 1 < bytes.size(); ++k) {
            last_at[bytes[k] << 8 | bytes[k + 1]] = static_cast<std::int64_t>(k);
        }
        i += step;
    }
    return out;
}

inline std::vector<std::uint8_t> encode_lh1(const std::vector<std::uint8_t>& bytes) {
    LhaAdaptiveTree tree;
    std::vector<std::uint8_t> out;
    int held = 0;
    for (const std::uint8_t byte : bytes) {
        const std::vector<bool> code = tree.code(byte);
        tree.learn(byte);
        for (const bool bit : code) {
            if (held == 0) out.push_back(0);
            if (bit) out.back() = static_cast<std::uint8_t>(out.back() | 0x80 >> held);
            held = (held + 1) % 8;
        }
    }
    return out;
}

inline void put16(std::vector<std::uint8_t>& out, std::uint32_t value) {
    out.push_back(static_cast<std::uint8_t>(value));
    out.push_back(static_cast<std::uint8_t>(value >> 8));
}

}  // namespace lha_detail

// The members in order, each a level-0 header and its stream, then the end mark (a zero byte).
inline std::vector<std::uint8_t> write_lha(const std::vector<LhaMember>& members) {
    using namespace lha_detail;
    std::vector<std::uint8_t> out;
    for (const LhaMember& member : members) {
        const char* method = "-lh0-";
        std::vector<std::uint8_t> stream = member.bytes;
        if (member.method == LhaMethod::kLz5) {
            method = "-lz5-";
            stream = encode_lz5(member.bytes);
        } else if (member.method == LhaMethod::kLh1) {
            method = "-lh1-";
            stream = encode_lh1(member.bytes);
        }
        std::vector<std::uint8_t> header(method, method + 5);
        const auto put32 = [&header](std::uint32_t value) {
            put16(header, value & 0xFFFF);
            put16(header, value >> 16);
        };
        put32(static_cast<std::uint32_t>(stream.size()));
        put32(member.claimed_length.value_or(static_cast<std::uint32_t>(member.bytes.size())));
        put32(0x0EC16000);       // 1 June 1987, 12:00, DOS time then date
        header.push_back(0x20);  // the archive bit
        header.push_back(0);     // header level
        header.push_back(static_cast<std::uint8_t>(member.name.size()));
        header.insert(header.end(), member.name.begin(), member.name.end());
        put16(header, crc16(member.bytes));
        std::uint8_t sum = 0;
        for (const std::uint8_t byte : header) sum = static_cast<std::uint8_t>(sum + byte);
        out.push_back(static_cast<std::uint8_t>(header.size()));
        out.push_back(sum);
        out.insert(out.end(), header.begin(), header.end());
        out.insert(out.end(), stream.begin(), stream.end());
    }
    out.push_back(0);
    return out;
}

}  // namespace vortlen::tools
