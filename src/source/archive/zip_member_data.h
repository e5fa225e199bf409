// The data of one ZIP member, stored or deflated, read by the program itself (the web page's way;
// the program reads the data through libarchive) into the member an archive's collector has
// begun, with its CRC-32 checked; the words of that check, which the program uses too.
#pragma once

#include <cstdint>

#include "source/archive/inflate.h"
#include "source/archive/member_rules.h"

namespace vortlen {

// Refuses the member `members` holds last, in the one set of words, when the CRC-32 computed of
// its bytes is not the one its header states.
void check_zip_crc(std::uint32_t computed, std::uint32_t stated, const MemberCollector& members);

// Whether the program reads data of `method` (through libarchive: stored, deflated, bzip2, LZMA,
// zstd, xz, PPMd), and whether the page does (by read_zip_member_data: stored and deflated).
bool zip_method_read_by_the_program(std::uint16_t method);
bool zip_method_read_by_the_page(std::uint16_t method);

// Refuses the member `members` holds last for its data's method, in the one set of words: "a
// method the program does not read", or where the program reads it and the page does not, "a
// method the page does not read".
[[noreturn]] void refuse_zip_method(std::uint16_t method, const MemberCollector& members);

// `read` gives the member's data as the archive holds it. Throws SourceError naming the member
// for a method other than storing and deflating, damaged data, a size other than its header's
// or the bounds' (through `members`), and a CRC that does not match.
void read_zip_member_data(std::uint16_t method, std::uint32_t crc, const ReadBytes& read,
                          MemberCollector& members);

}  // namespace vortlen
