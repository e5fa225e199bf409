#include "source/archive/lha_data.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <optional>
#include <string_view>

#include "source/archive/lha_tree.h"
#include "source/archive/member_rules.h"
#include "source/source_error.h"

namespace vortlen {

// Named, not anonymous, so that the web build can name it among the code that never waits.
namespace lha_reading {

std::uint32_t little16(const std::uint8_t* at) { return at[0] | at[1] << 8; }
std::uint32_t little32(const std::uint8_t* at) {
    return little16(at) | static_cast<std::uint32_t>(little16(at + 2)) << 16;
}

std::string with_slashes(const std::uint8_t* bytes, std::size_t length) {
    std::string name(reinterpret_cast<const char*>(bytes), length);
    for (char& c : name) {
        if (c == '\\' || static_cast<unsigned char>(c) == 0xFF) c = '/';
    }
    return name;
}

// --- Headers ------------------------------------------------------------------------------------

// A member's header as the archive holds it.
struct Header {
    int level = 0;
    std::string method;                 // "-lh5-"
    std::uint64_t packed = 0;           // the data's bytes, the extended headers not counted
    std::uint32_t length = 0;           // the member's, expanded
    std::uint16_t crc = 0;              // of the expanded bytes
    std::span<const std::uint8_t> raw;  // the header, its extended headers included
};

// Whether the extended headers of `raw` (the size of the first at `size_at`; each starts with
// its type and ends with the size of the next) lie within it, and where one of type 0 holds the
// CRC of the whole header (that field taken as 0), whether it is that.
bool header_crc_holds(std::span<const std::uint8_t> raw, std::size_t size_at) {
    std::optional<std::size_t> crc_at;
    for (;;) {
        if (size_at + 2 > raw.size()) return false;
        const std::size_t next = little16(raw.data() + size_at);
        if (next == 0) break;
        const std::size_t type_at = size_at + 2;
        if (next < 3 || type_at + next - 2 > raw.size()) return false;
        if (raw[type_at] == 0 && next >= 5) crc_at = type_at + 1;
        size_at = type_at + next - 2;
    }
    if (!crc_at) return true;
    std::vector<std::uint8_t> copy(raw.begin(), raw.end());
    const auto stated = static_cast<std::uint16_t>(little16(copy.data() + *crc_at));
    copy[*crc_at] = copy[*crc_at + 1] = 0;
    return lha_crc16(0, copy) == stated;
}

// A header is read only where its name fits its kind: a folder's ends with a separator, a
// file's is not empty.
std::optional<Header> named_for_its_kind(const Header& header) {
    const std::string name = lha_stored_name(header.raw, header.level);
    if (header.method == "-lhd-" ? !name.ends_with('/') : name.empty()) return std::nullopt;
    return header;
}

// The header at `at` of `bytes`, or none where none can be read there.
std::optional<Header> header_at(std::span<const std::uint8_t> bytes, std::size_t at) {
    const std::span<const std::uint8_t> rest = bytes.subspan(std::min(at, bytes.size()));
    if (rest.size() < 22) return std::nullopt;
    Header header;
    header.level = rest[20];
    header.method.assign(reinterpret_cast<const char*>(rest.data() + 2), 5);
    header.packed = little32(rest.data() + 7);
    header.length = little32(rest.data() + 11);
    if (header.level == 0 || header.level == 1) {
        const std::size_t size = rest[0];
        const std::size_t name = rest[21];
        const std::size_t fixed = header.level == 0 ? 22 : 25;
        if (size < fixed + name || rest.size() < size + 2) return std::nullopt;
        std::uint8_t sum = 0;
        for (std::size_t i = 2; i < size + 2; ++i) sum = static_cast<std::uint8_t>(sum + rest[i]);
        if (sum != rest[1]) return std::nullopt;
        header.crc = static_cast<std::uint16_t>(little16(rest.data() + 22 + name));
        std::size_t whole = size + 2;
        if (header.level == 1) {
            // The extended headers follow the base header and are counted in the data's size.
            std::size_t size_at = size;
            for (;;) {
                if (size_at + 2 > rest.size()) return std::nullopt;
                const std::size_t next = little16(rest.data() + size_at);
                if (next == 0) break;
                if (next < 3 || whole + next > rest.size() || next > header.packed) {
                    return std::nullopt;
                }
                header.packed -= next;
                size_at = whole + next - 2;
                whole += next;
            }
        }
        header.raw = rest.first(whole);
        if (header.level == 1 && !header_crc_holds(header.raw, size)) return std::nullopt;
        return named_for_its_kind(header);
    }
    if (header.level != 2) return std::nullopt;
    const std::size_t size = little16(rest.data());
    if (size < 26 || rest.size() < size) return std::nullopt;
    header.crc = static_cast<std::uint16_t>(little16(rest.data() + 21));
    header.raw = rest.first(size);
    // Its extended headers lie within its size.
    if (!header_crc_holds(header.raw, 24)) return std::nullopt;
    return named_for_its_kind(header);
}

// After the last member: the end of the bytes, an end mark (a zero byte), or the 1Ah bytes that
// pad a file sent by XMODEM to whole blocks.
bool ends_at(std::span<const std::uint8_t> bytes, std::uint64_t at) {
    if (at >= bytes.size()) return true;
    const auto from = static_cast<std::size_t>(at);
    if (bytes[from] == 0) return true;
    return std::all_of(bytes.begin() + static_cast<std::ptrdiff_t>(from), bytes.end(),
                       [](std::uint8_t b) { return b == 0x1A; });
}

// --- Decoding -----------------------------------------------------------------------------------

// The data's bits, first bit the most significant of the first byte, taken into a buffer of 32
// bits as the program's reading takes them: where fewer bits are held than a read needs, as
// many whole bytes as the buffer has room for (no more than the data's stated size has left),
// all of them or none. A read that cannot be met ends the data: it and every read after it give
// 0 and `ended()` says so, so that a decoder looks once before it hands on what it decoded.
class Bits {
public:
    Bits(std::span<const std::uint8_t> data, std::uint64_t stated) : data_(data), stated_(stated) {}
    // `count` bits (0 to 24) as a number.
    std::uint32_t read(int count) {
        while (held_ < count && !ended_) {
            const std::uint64_t room = static_cast<std::uint64_t>(32 - held_) / 8;
            const std::uint64_t fill = std::min(room, stated_ - taken_);
            if (fill == 0 || data_.size() - taken_ < fill) {
                ended_ = true;
                break;
            }
            for (std::uint64_t i = 0; i < fill; ++i) {
                const std::uint8_t byte = data_[static_cast<std::size_t>(taken_ + i)];
                buffer_ |= static_cast<std::uint32_t>(byte)
                           << (24 - held_ - 8 * static_cast<int>(i));
            }
            taken_ += fill;
            held_ += static_cast<int>(fill) * 8;
        }
        if (ended_) return 0;
        const std::uint32_t value = count == 0 ? 0 : buffer_ >> (32 - count);
        buffer_ = count == 32 ? 0 : buffer_ << count;
        held_ -= count;
        return value;
    }
    // Ends the data where what was read cannot be decoded.
    void end() { ended_ = true; }
    bool ended() const { return ended_; }

private:
    std::span<const std::uint8_t> data_;
    std::uint64_t stated_;
    std::uint64_t taken_ = 0;
    std::uint32_t buffer_ = 0;
    int held_ = 0;
    bool ended_ = false;
};

// The expanded bytes: a ring of the last 2^`ring_bits` of them for copies, handed to the
// collector in runs and never beyond the length the header states.
class Output {
public:
    Output(MemberCollector& members, std::uint32_t length, int ring_bits, std::size_t start)
        : members_(members),
          length_(length),
          ring_(std::size_t{1} << ring_bits, ' '),
          mask_(ring_.size() - 1),
          at_(start) {}

    bool done() const { return produced_ >= length_; }
    std::vector<std::uint8_t>& ring() { return ring_; }
    std::size_t at() const { return at_; }

    void put(std::uint8_t byte) {
        ring_[at_] = byte;
        at_ = (at_ + 1) & mask_;
        if (done()) return;
        ++produced_;
        run_.push_back(byte);
        if (run_.size() == kRunBytes) flush();
    }
    // `count` bytes from the ring's position `from` on (a copy may overlap what it writes).
    void copy(std::size_t from, std::size_t count) {
        for (std::size_t i = 0; i < count && !done(); ++i) put(ring_[(from + i) & mask_]);
    }
    void flush() {
        members_.append(run_);
        crc_ = lha_crc16(crc_, run_);
        run_.clear();
    }
    std::uint16_t crc() const { return crc_; }

private:
    static constexpr std::size_t kRunBytes = 64 * 1024;
    MemberCollector& members_;
    std::uint32_t length_;
    std::vector<std::uint8_t> ring_;
    std::size_t mask_;
    std::size_t at_;
    std::uint32_t produced_ = 0;
    std::vector<std::uint8_t> run_;
    std::uint16_t crc_ = 0;
};

void stored(std::span<const std::uint8_t> data, Output& out) {
    for (const std::uint8_t byte : data) {
        if (out.done()) return;
        out.put(byte);
    }
}

// -lz5-: a flag byte before each eight items, least significant bit first: 1 a literal, 0 a
// copy of two bytes (the ring position's low eight bits; its high four bits, then the length
// less 3) from a 4 KB ring filled with a fixed pattern, written from 4096 - 18.
void lz5(std::span<const std::uint8_t> data, Output& out) {
    std::vector<std::uint8_t>& ring = out.ring();
    std::size_t p = 0;
    for (int value = 0; value < 256; ++value) {
        for (int i = 0; i < 13; ++i) ring[p++] = static_cast<std::uint8_t>(value);
    }
    for (int value = 0; value < 256; ++value) ring[p++] = static_cast<std::uint8_t>(value);
    for (int value = 255; value >= 0; --value) ring[p++] = static_cast<std::uint8_t>(value);
    for (int i = 0; i < 128; ++i) ring[p++] = 0;
    for (int i = 0; i < 128 - 18; ++i) ring[p++] = ' ';
    for (; p < ring.size(); ++p) ring[p] = 0;
    std::size_t at = 0;
    while (!out.done() && at < data.size()) {
        const std::uint8_t flags = data[at++];
        for (int item = 0; item < 8 && !out.done(); ++item) {
            if (flags >> item & 1) {
                if (at >= data.size()) return;
                out.put(data[at++]);
            } else {
                if (at + 2 > data.size()) return;
                const std::size_t from = data[at] | (data[at + 1] & 0xF0) << 4;
                const std::size_t count = (data[at + 1] & 0x0F) + 3;
                at += 2;
                out.copy(from, count);
            }
        }
    }
}

// -lzs-: items of a flag bit, 1 a literal of eight bits, 0 a copy of eleven bits (the ring
// position) and four (the length less 2) from a 2 KB ring written from 2048 - 17.
void lzs(Bits& bits, Output& out) {
    while (!out.done()) {
        if (bits.read(1) == 1) {
            const std::uint32_t byte = bits.read(8);
            if (bits.ended()) return;
            out.put(static_cast<std::uint8_t>(byte));
        } else {
            const std::uint32_t from = bits.read(11);
            const std::uint32_t count = bits.read(4);
            if (bits.ended()) return;
            out.copy(from, count + 2);
        }
    }
}

// -lh1-: LZSS over a 4 KB ring written from 4096 - 60, its symbols (256 literals, then copies
// of 3 to 60 bytes) in an adaptive Huffman tree, a copy's distance's upper six bits in a fixed
// code and its lower six as they are.
int decode_symbol(LhaAdaptiveTree& tree, Bits& bits) {
    int step = tree.from_root();
    while (!LhaAdaptiveTree::is_symbol(step) && !bits.ended()) {
        step = tree.step(step, static_cast<int>(bits.read(1)));
    }
    if (bits.ended()) return 0;
    const int symbol = LhaAdaptiveTree::symbol_of(step);
    tree.learn(symbol);
    return symbol;
}

void lh1(Bits& bits, Output& out) {
    // The fixed code of a distance's upper six bits, by its first eight bits: how many of the
    // 256 values of those bits each upper value takes (32 of 3 bits, 3 x 16 of 4, ...).
    static const auto upper = [] {
        struct Table {
            std::array<std::uint8_t, 256> value{};
            std::array<std::uint8_t, 256> length{};
        } table;
        constexpr std::array<std::array<int, 3>, 6> kRuns = {
            {{1, 32, 3}, {3, 16, 4}, {8, 8, 5}, {12, 4, 6}, {24, 2, 7}, {16, 1, 8}}};
        int index = 0;
        int value = 0;
        for (const auto& [values, each, length] : kRuns) {
            for (int v = 0; v < values; ++v, ++value) {
                for (int k = 0; k < each; ++k, ++index) {
                    table.value[index] = static_cast<std::uint8_t>(value);
                    table.length[index] = static_cast<std::uint8_t>(length);
                }
            }
        }
        return table;
    }();
    LhaAdaptiveTree tree;
    while (!out.done()) {
        const int symbol = decode_symbol(tree, bits);
        if (bits.ended()) return;
        if (symbol < 256) {
            out.put(static_cast<std::uint8_t>(symbol));
            continue;
        }
        std::uint32_t first = bits.read(8);
        const std::uint32_t high = upper.value[first];
        first = first << (upper.length[first] - 2) | bits.read(upper.length[first] - 2);
        if (bits.ended()) return;
        const std::size_t distance = (high << 6 | (first & 0x3F)) + 1;
        out.copy(out.at() - distance, static_cast<std::size_t>(symbol - 256 + 3));
    }
}

// The most symbols a code has: a block's commands (256 literals, copies of 3 to 256 bytes).
constexpr std::size_t kMostSymbols = 510;

// A canonical Huffman code by its lengths (0: not used), read a bit at a time; or one symbol that
// takes no bits at all. Lengths that claim more codes than there are make a code that ends the
// data when it is used, as does a code the lengths leave unused.
class Code {
public:
    static Code only(std::uint32_t symbol) {
        Code code;
        code.only_ = symbol;
        return code;
    }
    static Code of(std::span<const std::uint8_t> lengths) {
        Code code;
        for (const std::uint8_t length : lengths) ++code.counts_[length];
        std::int32_t left = 1;
        std::size_t placed = 0;
        for (int length = 1; length <= 16; ++length) {
            left = left * 2 - code.counts_[length];
            if (left < 0) code.broken_ = true;
            for (std::size_t symbol = 0; symbol < lengths.size(); ++symbol) {
                if (lengths[symbol] == length)
                    code.symbols_[placed++] = static_cast<std::uint16_t>(symbol);
            }
        }
        return code;
    }
    std::uint32_t decode(Bits& bits) const {
        if (only_) return *only_;
        if (broken_) {
            bits.end();
            return 0;
        }
        std::int32_t code = 0;
        std::int32_t first = 0;
        std::int32_t index = 0;
        for (int length = 1; length <= 16 && !bits.ended(); ++length) {
            code |= static_cast<std::int32_t>(bits.read(1));
            const std::int32_t count = counts_[length];
            if (code - first < count)
                return symbols_[static_cast<std::size_t>(index + code - first)];
            index += count;
            first = (first + count) << 1;
            code <<= 1;
        }
        bits.end();
        return 0;
    }

private:
    std::optional<std::uint32_t> only_;
    bool broken_ = false;
    std::array<std::int32_t, 17> counts_{};
    std::array<std::uint16_t, kMostSymbols> symbols_{};
};

// The code lengths of a block's small codes (the lengths' own code, and the distances'): their
// count in `count_bits`, each length in three bits or, from 7, in a run of 1 bits ended by a 0;
// after the third, where `skip_after_third`, two bits for how many zero lengths follow. Lengths
// that cannot be end the data.
Code small_code(Bits& bits, std::size_t symbols, int count_bits, bool skip_after_third) {
    const std::uint32_t count = bits.read(count_bits);
    if (count == 0) return Code::only(bits.read(count_bits));
    if (count > symbols) bits.end();
    std::array<std::uint8_t, 19> lengths{};
    for (std::size_t i = 0; i < count && !bits.ended();) {
        std::uint32_t length = bits.read(3);
        if (length == 7) {
            while (bits.read(1) == 1) {
                if (++length > 16) bits.end();
            }
        }
        lengths[i++] = static_cast<std::uint8_t>(length);
        if (skip_after_third && i == 3) {
            for (std::uint32_t zeros = bits.read(2); zeros > 0 && i < symbols; --zeros) {
                lengths[i++] = 0;
            }
        }
    }
    return Code::of(std::span(lengths).first(symbols));
}

// -lh4- to -lh7-: blocks of a number of commands and three codes (the lengths' own, then the
// literals and copy lengths, 510 symbols, then the distances' bit counts), over a ring of
// 2^`ring_bits` bytes.
void static_huffman(Bits& bits, Output& out, int ring_bits) {
    constexpr std::size_t kCommands = kMostSymbols;
    const std::size_t distances = static_cast<std::size_t>(ring_bits) + 1;
    const int distance_bits = distances > 14 ? 5 : 4;
    while (!out.done() && !bits.ended()) {
        std::uint32_t commands = bits.read(16);
        const Code lengths_code = small_code(bits, 19, 5, true);
        Code command_code = Code::only(0);
        const std::uint32_t count = bits.read(9);
        if (count == 0) {
            command_code = Code::only(bits.read(9));
        } else {
            if (count > kCommands) bits.end();
            std::array<std::uint8_t, kCommands> lengths{};
            for (std::size_t i = 0; i < count && !bits.ended();) {
                const std::uint32_t length = lengths_code.decode(bits);
                if (length > 2) {
                    lengths[i++] = static_cast<std::uint8_t>(length - 2);
                    continue;
                }
                std::uint32_t zeros = 1;
                if (length == 1) zeros = bits.read(4) + 3;
                if (length == 2) zeros = bits.read(9) + 20;
                if (i + zeros > count) bits.end();
                i += zeros;
            }
            command_code = Code::of(lengths);
        }
        const Code distance_code = small_code(bits, distances, distance_bits, false);
        for (; commands > 0 && !out.done() && !bits.ended(); --commands) {
            const std::uint32_t command = command_code.decode(bits);
            if (command < 256) {
                if (bits.ended()) return;
                out.put(static_cast<std::uint8_t>(command));
                continue;
            }
            std::uint32_t distance = distance_code.decode(bits);
            if (distance > 1) {
                distance = (1u << (distance - 1)) | bits.read(static_cast<int>(distance) - 1);
            }
            if (bits.ended()) return;
            out.copy(out.at() - distance - 1, command - 256 + 3);
        }
    }
}

// Decodes the member's data (`stated` bytes of it by its header, of which `data` holds what the
// archive holds) by its method into `out`; false for a method not read here.
bool decode(std::string_view method, std::span<const std::uint8_t> data, std::uint64_t stated,
            Output& out) {
    Bits bits(data, stated);
    if (method == "-lh0-" || method == "-lz4-" || method == "-pm0-") {
        stored(data, out);
    } else if (method == "-lz5-") {
        lz5(data, out);
    } else if (method == "-lzs-") {
        lzs(bits, out);
    } else if (method == "-lh1-") {
        lh1(bits, out);
    } else if (method == "-lh4-") {
        static_huffman(bits, out, 12);
    } else if (method == "-lh5-") {
        static_huffman(bits, out, 13);
    } else if (method == "-lh6-") {
        static_huffman(bits, out, 15);
    } else if (method == "-lh7-") {
        static_huffman(bits, out, 16);
    } else {
        return false;
    }
    return true;
}

// The ring's size and where writing starts, by method.
Output output_for(std::string_view method, MemberCollector& members, std::uint32_t length) {
    if (method == "-lzs-") return Output(members, length, 11, 2048 - 17);
    if (method == "-lz5-") return Output(members, length, 12, 4096 - 18);
    if (method == "-lh1-") return Output(members, length, 12, 4096 - 60);
    if (method == "-lh6-") return Output(members, length, 15, 0);
    if (method == "-lh7-") return Output(members, length, 16, 0);
    return Output(members, length, 13, 0);
}

// The methods the program reads through liblhasa beyond those read here.
bool read_by_the_program_alone(std::string_view method) {
    return method == "-lhx-" || method == "-pm1-" || method == "-pm2-";
}

}  // namespace lha_reading

using namespace lha_reading;

bool looks_like_lha(std::span<const std::uint8_t> head) {
    constexpr std::size_t kLevelAt = 20;
    if (head.size() <= kLevelAt) return false;
    if (head[2] != '-' || head[3] != 'l' || (head[4] != 'h' && head[4] != 'z') || head[6] != '-') {
        return false;
    }
    const std::uint8_t level = head[kLevelAt];
    if (level == 2) return little16(head.data()) >= 26;
    if (level > 1) return false;
    const std::size_t fixed = level == 0 ? 22 : 25;  // the bytes after the first two, name aside
    const std::size_t header_size = head[0];
    if (header_size < fixed) return false;
    if (head.size() < header_size + 2) return true;
    std::uint8_t sum = 0;
    for (std::size_t i = 2; i < header_size + 2; ++i)
        sum = static_cast<std::uint8_t>(sum + head[i]);
    return sum == head[1];
}

std::uint16_t lha_crc16(std::uint16_t crc, std::span<const std::uint8_t> bytes) {
    static const auto table = [] {
        std::array<std::uint16_t, 256> made{};
        for (std::uint32_t i = 0; i < 256; ++i) {
            std::uint32_t value = i;
            for (int bit = 0; bit < 8; ++bit)
                value = (value & 1) ? (value >> 1) ^ 0xA001 : value >> 1;
            made[i] = static_cast<std::uint16_t>(value);
        }
        return made;
    }();
    for (const std::uint8_t byte : bytes) {
        crc = static_cast<std::uint16_t>((crc >> 8) ^ table[(crc ^ byte) & 0xFF]);
    }
    return crc;
}

// Level 0 keeps the whole path in the name field; levels 1 and 2 keep the name (level 1 also in
// the name field) and the folder in extended headers (1 and 2; each starts with its type and
// ends with the size of the next).
std::string lha_stored_name(std::span<const std::uint8_t> raw, int level) {
    const std::uint8_t* bytes = raw.data();
    const std::size_t size = raw.size();
    std::string folder;
    std::string file;
    constexpr std::size_t kNameAt = 22;
    std::size_t next = 0;  // where the size of the first extended header stands
    if (level <= 1 && size > kNameAt && kNameAt + bytes[kNameAt - 1] <= size) {
        file = with_slashes(bytes + kNameAt, bytes[kNameAt - 1]);
        if (level == 1) next = static_cast<std::size_t>(bytes[0]);
    } else if (level == 2) {
        next = 24;
    }
    while (next != 0 && next + 2 <= size) {
        const std::size_t length = bytes[next] | bytes[next + 1] << 8;
        const std::size_t at = next + 2;
        if (length < 3 || at + length > size) break;
        if (bytes[at] == 1) file = with_slashes(bytes + at + 1, length - 3);
        if (bytes[at] == 2) folder = with_slashes(bytes + at + 1, length - 3);
        next = at + length - 2;
    }
    if (file.empty() && folder.empty()) return {};
    if (!folder.empty() && !folder.ends_with('/')) folder += '/';
    return folder + file;
}

std::vector<MemoryIssueSource::File> read_lha_bytes(const std::vector<std::uint8_t>& bytes,
                                                    ReadBudget* budget) {
    const std::span<const std::uint8_t> all(bytes);
    MemberCollector members(budget);
    std::uint64_t at = 0;
    for (;;) {
        const std::optional<Header> header =
            at < bytes.size() && bytes[static_cast<std::size_t>(at)] != 0
                ? header_at(all, static_cast<std::size_t>(at))
                : std::nullopt;
        if (!header) {
            if (ends_at(all, at)) break;
            throw SourceError("damaged LHA archive: no readable header at byte " +
                              std::to_string(at));
        }
        const std::uint64_t data_at = at + header->raw.size();
        at = data_at + header->packed;
        std::string name = checked_member_name(lha_stored_name(header->raw, header->level));
        if (header->method == "-lhd-") {
            members.pass_over();  // a folder or a link: no file to read, a member all the same
            continue;
        }
        members.begin(std::move(name), header->length);
        const auto start = static_cast<std::size_t>(std::min<std::uint64_t>(data_at, all.size()));
        const std::span<const std::uint8_t> data = all.subspan(
            start,
            static_cast<std::size_t>(std::min<std::uint64_t>(header->packed, all.size() - start)));
        Output out = output_for(header->method, members, header->length);
        if (!decode(header->method, data, header->packed, out)) {
            refuse_member(members.current_name(),
                          "compressed by " + header->method +
                              (read_by_the_program_alone(header->method)
                                   ? ", a method the page does not read"
                                   : ", a method the program does not read"));
        }
        out.flush();
        if (members.current_size() != header->length) {
            refuse_member(members.current_name(),
                          "damaged: only " + std::to_string(members.current_size()) + " of its " +
                              std::to_string(header->length) + " bytes could be read");
        }
        if (out.crc() != header->crc) {
            refuse_member(members.current_name(), "damaged: its CRC does not match");
        }
    }
    return members.take();
}

}  // namespace vortlen
