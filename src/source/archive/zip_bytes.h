// A ZIP archive read whole by the program itself (no libarchive, no zlib): the web page's
// reading of the archive it was given and of the archives it finds among an archive's members,
// under the member rules and in their words.
#pragma once

#include <cstdint>
#include <vector>

#include "source/archive/member_rules.h"
#include "source/archive/zip_directory.h"
#include "source/memory_source.h"
#include "source/read_budget.h"

namespace vortlen {

// Every regular file of the ZIP archive of `size` bytes that `read_at` reads, in the archive's
// order, named by its path inside the archive with "/" between folders. Throws SourceError
// (naming the member as the member rules do) for what read_zip_directory refuses, an encrypted
// member, a method other than storing and deflating, a member or members over the bounds and a
// CRC that does not match. Folders and symbolic links are passed over once their names are
// checked. What comes out is charged to `budget` (may be null) as it comes.
std::vector<MemoryIssueSource::File> read_zip_at(const ReadArchiveAt& read_at, std::int64_t size,
                                                 ReadBudget* budget = nullptr);

// The regular file of `entry` (as read_zip_directory gives it; `name` its name checked by the
// member rules) read into `members` as read_zip_at reads each, and refused in its words.
void read_zip_entry(const ReadArchiveAt& read_at, const ZipEntry& entry, std::string name,
                    MemberCollector& members);

// The same of an archive held in memory.
std::vector<MemoryIssueSource::File> read_zip_bytes(const std::vector<std::uint8_t>& bytes,
                                                    ReadBudget* budget = nullptr);

}  // namespace vortlen
