// The data of one ZIP member, stored or deflated, read by the program itself (the web page's way;
// the program's own reader goes through libarchive) into the member an archive's collector has
// begun, with its CRC-32 checked.
#pragma once

#include <cstdint>

#include "source/archive/inflate.h"
#include "source/archive/member_rules.h"

namespace vortlen {

// `read` gives the member's data as the archive holds it. Throws SourceError naming the member
// for a method other than storing and deflating, damaged data, a size other than its header's
// or the bounds' (through `members`), and a CRC that does not match.
void read_zip_member_data(std::uint16_t method, std::uint32_t crc, const ReadBytes& read,
                          MemberCollector& members);

}  // namespace vortlen
