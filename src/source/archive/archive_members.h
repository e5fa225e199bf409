// The files of a ZIP or LHA archive, read whole into memory within bounds.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "source/memory_source.h"
#include "source/source_limits.h"

namespace vortlen {

// True when `head` (the first bytes of a file) starts an archive of a kind the program reads.
bool looks_like_archive(std::span<const std::uint8_t> head);

// Every regular file of the archive open on `fd` (read from its start), named by its path inside
// the archive with "/" between folders, in the archive's own order. The archive is refused as a
// whole (SourceError naming the member) when a member's name is absolute or holds "..", or a
// member is larger than kMaxArchiveMemberBytes or expands without end.
std::vector<MemoryIssueSource::File> read_archive_members(int fd);

}  // namespace vortlen
