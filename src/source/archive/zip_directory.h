// The records of a ZIP archive, read by the program itself: the end record, the central
// directory, each member's local header. The one reader of them, for the program (which reads
// the members' data through libarchive once these records have passed) and for the web page
// (which reads the data itself), so that both take the same archives and refuse the same lies in
// the same words.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "source/read_budget.h"

namespace vortlen {

// `count` bytes of the archive from `offset`, fewer at its end; throws SourceError where the
// archive cannot be read.
using ReadArchiveAt =
    std::function<std::vector<std::uint8_t>(std::int64_t offset, std::size_t count)>;

// True when `head` starts a ZIP archive: a member's local header, or only the end record, or the
// marker of an archive that was to be split over disks and then was not (PK 7 8, PK 0 0), before
// a local header.
bool looks_like_zip(std::span<const std::uint8_t> head);

// One member as the archive's directory lists it, its local header agreeing.
struct ZipEntry {
    std::string name;  // as stored, not yet through the member rules
    std::uint16_t flags = 0;
    std::uint16_t method = 0;
    std::uint32_t crc = 0;
    std::uint64_t packed_size = 0;
    std::uint64_t size = 0;
    bool is_file = true;           // not a folder, not a symbolic link
    std::int64_t data_offset = 0;  // where its data begins in the archive
};

// Every member the directory lists, in its order, each checked against its local header. Throws
// SourceError, naming the member as the member rules do, for:
// - no end record, an archive of several disks, a directory outside the archive or holding
//   other than the entries it counts (a ZIP64 archive's end record and sizes read as it states
//   them);
// - a member without its local header where the directory says, whose local name leads out or
//   differs from the directory's (check_local_name), whose name is marked UTF-8 and is not;
// - a member whose local header states another method, encryption, CRC or size than the
//   directory (a field a local header leaves 0 for the data descriptor after the data is taken
//   from the directory), stored with two sizes, whose data runs past the archive or into the
//   directory, or shares bytes with another member's.
// `size` is the archive's length, `read_at` how its bytes are read. The directory is held while
// the archive is read: its bytes are charged to `budget` (may be null) before they are read, so
// that a directory that claims gigabytes is stopped there.
std::vector<ZipEntry> read_zip_directory(const ReadArchiveAt& read_at, std::int64_t size,
                                         ReadBudget* budget = nullptr);

}  // namespace vortlen
