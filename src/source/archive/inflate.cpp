/*
 * Decodes a raw deflate stream block by block until the one marked last. Input is pulled through
 * `read` as bits are needed; each kind of block writes to one output, which keeps the window for
 * copies and passes runs to `take`. Fixed and dynamic blocks differ only in where their Huffman
 * codes come from and share one decoding loop. Reader and output last for the whole call, since a
 * block may begin in mid-byte and a copy may reach into earlier blocks. Damage throws from where
 * it is met, when earlier runs may already have been handed on.
 */
#include "source/archive/inflate.h"

#include <array>
#include <cstring>
#include <string>
#include <vector>

namespace vortlen {

namespace {

constexpr int kMaxCodeBits = 15;
constexpr std::size_t kWindowBytes = 32 * 1024;
constexpr std::size_t kInputBytes = 16 * 1024;
constexpr int kEndOfBlock = 256;
constexpr int kLengthCodes = 29;
constexpr int kDistanceCodes = 30;
constexpr int kMaxLiteralLengthCodes = 286;

// A length or distance is the base at its code's index plus the number in its extra bits: length
// code 9 is 13 plus one bit, so 13 or 14.
constexpr std::array<std::uint16_t, kLengthCodes> kLengthBase = {
    3,  4,  5,  6,  7,  8,  9,  10, 11,  13,  15,  17,  19,  23, 27,
    31, 35, 43, 51, 59, 67, 83, 99, 115, 131, 163, 195, 227, 258};
constexpr std::array<std::uint8_t, kLengthCodes> kLengthExtra = {
    0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2, 2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
constexpr std::array<std::uint16_t, kDistanceCodes> kDistanceBase = {
    1,   2,   3,   4,   5,   7,    9,    13,   17,   25,   33,   49,   65,    97,    129,
    193, 257, 385, 513, 769, 1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577};
constexpr std::array<std::uint8_t, kDistanceCodes> kDistanceExtra = {
    0, 0, 0, 0, 1, 1, 2, 2,  3,  3,  4,  4,  5,  5,  6,
    6, 7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13};
// The order in which a dynamic block gives the lengths of its code length code.
constexpr std::array<std::uint8_t, 19> kCodeLengthOrder = {16, 17, 18, 0, 8,  7, 9,  6, 10, 5,
                                                           11, 4,  12, 3, 13, 2, 14, 1, 15};

[[noreturn]] void damaged(const char* what) {
    throw DamagedStream(std::string("damaged: ") + what);
}

// The stream's bits, least significant first, its bytes pulled from `read` a piece at a time.
class BitReader {
public:
    explicit BitReader(const ReadBytes& read) : read_(read) {}

    // Takes in a byte only while too few bits are held, so a read that had to fetch leaves fewer
    // than 8. With 3 held and 5 asked for, one byte joins them and 6 stay. A count of 0 reads
    // nothing and gives 0.
    unsigned bits(int count) {
        while (held_ < count) {
            buffer_ |= static_cast<std::uint32_t>(next_byte()) << held_;
            held_ += 8;
        }
        const unsigned value = buffer_ & ((1u << count) - 1);
        buffer_ >>= count;
        held_ -= count;
        return value;
    }
    // The bits left of the byte begun are passed over (before a stored block).
    void to_byte() {
        // No whole byte is lost here, because bits() does not fetch ahead of its need.
        buffer_ = 0;
        held_ = 0;
    }
    std::uint8_t byte() { return next_byte(); }

private:
    std::uint8_t next_byte() {
        if (at_ == end_) {
            end_ = read_(input_);
            at_ = 0;
            // A byte is asked for only when the decoding needs one, so running out here is damage
            // and not a normal end.
            if (end_ == 0) damaged("the stream is cut short");
        }
        return input_[at_++];
    }

    // Held by reference: the caller's function must outlive the reader.
    const ReadBytes& read_;
    std::array<std::uint8_t, kInputBytes> input_{};
    std::size_t at_ = 0;
    std::size_t end_ = 0;
    std::uint32_t buffer_ = 0;
    int held_ = 0;
};

// A canonical Huffman code: how many codes of each length, and the symbols in code order.
struct HuffmanCode {
    std::array<std::uint16_t, kMaxCodeBits + 1> count{};
    std::vector<std::uint16_t> symbols;
};

// Builds the code from its lengths alone, each 0 to 15, where 0 marks a symbol not used. Symbols
// are placed by length and then by number, the order that decode() indexes.
HuffmanCode code_of(std::span<const std::uint8_t> lengths) {
    HuffmanCode code;
    for (const std::uint8_t length : lengths) ++code.count[length];
    code.count[0] = 0;
    // `left` is how many codes of the current length are still free. Lengths 1, 1, 2 leave 0 after
    // the first bit and -1 after the second, so they are refused. Codes left over are allowed here
    // and refused by decode() if the stream uses one.
    int left = 1;
    for (int length = 1; length <= kMaxCodeBits; ++length) {
        left = 2 * left - code.count[length];
        if (left < 0) damaged("a Huffman code is over-subscribed");
    }
    // Where each length's symbols start: with one code of length 1 and two of length 2, first[2]
    // is 1 and first[3] is 3, the number of symbols.
    std::array<std::uint16_t, kMaxCodeBits + 2> first{};
    for (int length = 1; length <= kMaxCodeBits; ++length) {
        first[length + 1] = static_cast<std::uint16_t>(first[length] + code.count[length]);
    }
    code.symbols.resize(first[kMaxCodeBits + 1]);
    for (std::size_t symbol = 0; symbol < lengths.size(); ++symbol) {
        if (lengths[symbol] != 0) {
            code.symbols[first[lengths[symbol]]++] = static_cast<std::uint16_t>(symbol);
        }
    }
    return code;
}

// Reads one bit at a time and compares with the first code of that length. For codes 0, 10 and 11,
// the bits 1, 1 go past the single 1-bit code, then give value 3 against first 2, so symbols[1 + 3
// - 2], the third.
int decode(BitReader& in, const HuffmanCode& code) {
    int value = 0;
    int first = 0;
    int index = 0;
    for (int length = 1; length <= kMaxCodeBits; ++length) {
        value |= static_cast<int>(in.bits(1));
        const int count = code.count[length];
        if (value - first < count)
            return code.symbols[static_cast<std::size_t>(index + value - first)];
        index += count;
        first = (first + count) << 1;
        value <<= 1;
    }
    damaged("a code that the block's Huffman code does not have");
}

// What came out so far: the last 32 KiB, which copies reach back into, and the run not yet
// handed on, handed on whenever the buffer is full and at the end.
class Output {
public:
    explicit Output(const TakeBytes& take) : take_(take) {}

    void literal(std::uint8_t byte) {
        if (at_ == buffer_.size()) flush_and_slide();
        buffer_[at_++] = byte;
        ++total_;
    }
    void copy(std::size_t distance, std::size_t length) {
        // Counting from the stream's start keeps a copy from reading buffer bytes that were not
        // yet written.
        if (distance > total_ || distance > kWindowBytes)
            damaged("a copy reaches before the start");
        // Goes byte by byte because a copy may overlap what it writes: distance 1 and length 5
        // repeat the last byte five times.
        for (std::size_t i = 0; i < length; ++i) {
            if (at_ == buffer_.size()) flush_and_slide();
            buffer_[at_] = buffer_[at_ - distance];
            ++at_;
        }
        total_ += length;
    }
    void flush() {
        if (at_ > handed_) take_(std::span(buffer_).subspan(handed_, at_ - handed_));
        handed_ = at_;
    }

private:
    // Runs only when the buffer is full. The flush must come first, as the move overwrites the
    // lower half; afterwards a copy from the full 32 KiB back starts at index 0.
    void flush_and_slide() {
        flush();
        std::memmove(buffer_.data(), buffer_.data() + kWindowBytes, kWindowBytes);
        at_ = kWindowBytes;
        handed_ = kWindowBytes;
    }

    const TakeBytes& take_;
    std::array<std::uint8_t, 2 * kWindowBytes> buffer_{};
    std::size_t at_ = 0;
    std::size_t handed_ = 0;
    std::uint64_t total_ = 0;
};

void stored_block(BitReader& in, Output& out) {
    // The bytes below are taken past the bit buffer, so it must be emptied first.
    in.to_byte();
    const unsigned length = in.byte() | in.byte() << 8;
    const unsigned complement = in.byte() | in.byte() << 8;
    if ((length ^ 0xffff) != complement) damaged("a stored block's length is wrong");
    for (unsigned i = 0; i < length; ++i) out.literal(in.byte());
}

void coded_block(BitReader& in, Output& out, const HuffmanCode& literals,
                 const HuffmanCode& distances) {
    for (;;) {
        const int symbol = decode(in, literals);
        if (symbol < kEndOfBlock) {
            out.literal(static_cast<std::uint8_t>(symbol));
            continue;
        }
        if (symbol == kEndOfBlock) return;
        const int length_code = symbol - kEndOfBlock - 1;
        // The fixed code includes symbols 286 and 287, which give 29 and 30, past the end of the
        // tables.
        if (length_code >= kLengthCodes) damaged("a length code out of range");
        const std::size_t length = kLengthBase[length_code] + in.bits(kLengthExtra[length_code]);
        const int distance_code = decode(in, distances);
        if (distance_code >= kDistanceCodes) damaged("a distance code out of range");
        const std::size_t distance =
            kDistanceBase[distance_code] + in.bits(kDistanceExtra[distance_code]);
        out.copy(distance, length);
    }
}

void fixed_block(BitReader& in, Output& out) {
    // Built once, at the first fixed block, and shared by later calls.
    static const auto codes = [] {
        std::array<std::uint8_t, 288> literal_lengths{};
        for (std::size_t i = 0; i < literal_lengths.size(); ++i) {
            literal_lengths[i] = i < 144 ? 8 : i < 256 ? 9 : i < 280 ? 7 : 8;
        }
        std::array<std::uint8_t, kDistanceCodes> distance_lengths{};
        // Thirty codes of 5 bits leave two of the 32 patterns unused; decode() refuses those.
        distance_lengths.fill(5);
        return std::pair(code_of(literal_lengths), code_of(distance_lengths));
    }();
    coded_block(in, out, codes.first, codes.second);
}

void dynamic_block(BitReader& in, Output& out) {
    const unsigned literal_count = in.bits(5) + 257;
    const unsigned distance_count = in.bits(5) + 1;
    const unsigned length_count = in.bits(4) + 4;
    // The fields can state up to 288 and 32 codes, more than deflate defines.
    if (literal_count > kMaxLiteralLengthCodes || distance_count > kDistanceCodes) {
        damaged("a block has too many codes");
    }
    std::array<std::uint8_t, 19> length_lengths{};
    for (unsigned i = 0; i < length_count; ++i) {
        // Lengths the block does not give stay 0, so those symbols are not used.
        length_lengths[kCodeLengthOrder[i]] = static_cast<std::uint8_t>(in.bits(3));
    }
    const HuffmanCode length_code = code_of(length_lengths);
    // Both codes' lengths go into one list, as a repeat may run from the literals into the
    // distances.
    std::vector<std::uint8_t> lengths;
    lengths.reserve(literal_count + distance_count);
    while (lengths.size() < literal_count + distance_count) {
        const int symbol = decode(in, length_code);
        if (symbol < 16) {
            lengths.push_back(static_cast<std::uint8_t>(symbol));
            continue;
        }
        std::uint8_t repeated = 0;
        unsigned times = 0;
        if (symbol == 16) {
            if (lengths.empty()) damaged("a length repeated before any");
            repeated = lengths.back();
            times = 3 + in.bits(2);
        } else if (symbol == 17) {
            times = 3 + in.bits(3);
        } else {
            // Seven bits reach 127, so one symbol can stand for up to 138 zeros.
            times = 11 + in.bits(7);
        }
        if (lengths.size() + times > literal_count + distance_count) {
            damaged("the code lengths run past their count");
        }
        lengths.insert(lengths.end(), times, repeated);
    }
    // The index exists, since literal_count is at least 257. Without an end code the block could
    // stop only by damage.
    if (lengths[kEndOfBlock] == 0) damaged("a block without its end code");
    const std::span<const std::uint8_t> all(lengths);
    // Distance lengths that are all 0 make an empty code, which does no harm in a block of
    // literals alone and is refused once a copy asks for a distance.
    coded_block(in, out, code_of(all.first(literal_count)), code_of(all.subspan(literal_count)));
}

}  // namespace

void inflate_raw(const ReadBytes& read, const TakeBytes& take) {
    BitReader in(read);
    Output out(take);
    bool last = false;
    while (!last) {
        last = in.bits(1) == 1;
        switch (in.bits(2)) {
            case 0:
                stored_block(in, out);
                break;
            case 1:
                fixed_block(in, out);
                break;
            case 2:
                dynamic_block(in, out);
                break;
            default:
                damaged("a block of an unknown type");
        }
    }
    // Hands on the rest, which for a stream of up to 64 KiB is the whole output.
    out.flush();
}

}  // namespace vortlen
