#include "source/archive/zip_member_data.h"

#include <array>
#include <string>

#include "source/source_error.h"

namespace vortlen {

namespace {

constexpr std::uint16_t kStored = 0;
constexpr std::uint16_t kDeflated = 8;
constexpr std::size_t kPieceBytes = 16 * 1024;

// The CRC-32 of ZIP (the reflected polynomial EDB88320h), a byte at a time from a table.
class ZipCrc32 {
public:
    void add(std::span<const std::uint8_t> bytes);
    std::uint32_t value() const { return crc_ ^ 0xFFFFFFFFu; }

private:
    std::uint32_t crc_ = 0xFFFFFFFFu;
};

void ZipCrc32::add(std::span<const std::uint8_t> bytes) {
    static const std::array<std::uint32_t, 256> table = [] {
        std::array<std::uint32_t, 256> made{};
        for (std::uint32_t n = 0; n < 256; ++n) {
            std::uint32_t c = n;
            for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            made[n] = c;
        }
        return made;
    }();
    for (const std::uint8_t byte : bytes) crc_ = table[(crc_ ^ byte) & 0xFF] ^ (crc_ >> 8);
}

}  // namespace

void read_zip_member_data(std::uint16_t method, std::uint32_t crc, const ReadBytes& read,
                          MemberCollector& members) {
    ZipCrc32 check;
    const auto take = [&](std::span<const std::uint8_t> bytes) {
        members.append(bytes);
        check.add(bytes);
    };
    if (method == kStored) {
        std::array<std::uint8_t, kPieceBytes> piece{};
        for (std::size_t got = read(piece); got > 0; got = read(piece)) {
            take(std::span(piece).first(got));
        }
    } else if (method == kDeflated) {
        try {
            inflate_raw(read, take);
        } catch (const DamagedStream& error) {
            refuse_member(members.current_name(), std::string("cannot be read: ") + error.what());
        }
    } else {
        refuse_zip_method(method, members);
    }
    members.check_complete();
    check_zip_crc(check.value(), crc, members);
}

bool zip_method_read_by_the_program(std::uint16_t method) {
    return method == 0 || method == 8 || method == 12 || method == 14 || method == 93 ||
           method == 95 || method == 98;
}

bool zip_method_read_by_the_page(std::uint16_t method) {
    return method == kStored || method == kDeflated;
}

void refuse_zip_method(std::uint16_t method, const MemberCollector& members) {
    // The methods' names by their numbers in the ZIP format's own list.
    static constexpr std::array<const char*, 20> kNames = {"storing",
                                                           "shrinking",
                                                           "reducing, factor 1",
                                                           "reducing, factor 2",
                                                           "reducing, factor 3",
                                                           "reducing, factor 4",
                                                           "imploding",
                                                           nullptr,
                                                           "deflating",
                                                           "Deflate64",
                                                           "TERSE",
                                                           nullptr,
                                                           "bzip2",
                                                           nullptr,
                                                           "LZMA",
                                                           nullptr,
                                                           "CMPSC",
                                                           nullptr,
                                                           "TERSE, new",
                                                           "LZ77 for z Systems"};
    const char* name = method < kNames.size() ? kNames[method] : nullptr;
    if (method == 93) name = "zstd";
    if (method == 95) name = "xz";
    if (method == 96) name = "JPEG";
    if (method == 97) name = "WavPack";
    if (method == 98) name = "PPMd";
    const std::string how = name != nullptr
                                ? std::string(name) + " (method " + std::to_string(method) + ")"
                                : "method " + std::to_string(method);
    refuse_member(members.current_name(), "cannot be read: compressed by " + how +
                                              (zip_method_read_by_the_program(method)
                                                   ? ", a method the page does not read"
                                                   : ", a method the program does not read"));
}

void check_zip_crc(std::uint32_t computed, std::uint32_t stated, const MemberCollector& members) {
    if (computed != stated)
        refuse_member(members.current_name(), "cannot be read: damaged: its CRC does not match");
}

}  // namespace vortlen
