// The files of a ZIP or LHA archive, read whole into memory within bounds.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "source/memory_source.h"
#include "source/read_budget.h"
#include "source/source_limits.h"
#include "source/unique_fd.h"

namespace vortlen {

// True when `head` (the first bytes of a file) starts an archive of a kind the program reads.
bool looks_like_archive(std::span<const std::uint8_t> head);

// Every regular file of the archive open on `fd` (read from its start), named by its path inside
// the archive with "/" between folders, in the archive's own order. The archive is refused as a
// whole (SourceError naming the member) when a member's name is absolute or holds "..", or a
// member is larger than kMaxArchiveMemberBytes or expands without end. What comes out is charged
// to `budget` (may be null) as it comes.
std::vector<MemoryIssueSource::File> read_archive_members(int fd, ReadBudget* budget = nullptr);
// The same, for an archive `size` bytes long whose first bytes `head` were already read (all of
// them, up to the length the signatures need).
std::vector<MemoryIssueSource::File> read_archive_members(int fd,
                                                          std::span<const std::uint8_t> head,
                                                          std::int64_t size,
                                                          ReadBudget* budget = nullptr);

// A descriptor on a copy of `bytes` that touches no file system (an anonymous memory file), at
// its start: bytes made in memory handed to what reads a descriptor (the tests, the fuzz
// targets). Throws SourceError where none can be made.
UniqueFd memory_file_of(std::span<const std::uint8_t> bytes);

// The members of the archive held in `bytes`, read where they lie (no copy of the archive is
// made), charged to `budget` (may be null) as they come out.
std::vector<MemoryIssueSource::File> read_archive_bytes(const std::vector<std::uint8_t>& bytes,
                                                        ReadBudget* budget);

// libarchive turns the DOS time of every ZIP member into a time_t with mktime, and glibc, with TZ
// unset, looks at /etc/localtime again at each call: two system calls a member, most of what
// opening a small archive costs. Where TZ is unset this names that same zone in it, which glibc
// then reads once, and the shelf's threads reading ZIPs do not wait on each other under the C
// library's one time zone lock. A program calls it first thing, before any thread starts; it
// changes no time the program shows (it shows none).
void read_the_local_time_zone_once();

}  // namespace vortlen
