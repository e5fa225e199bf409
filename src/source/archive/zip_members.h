// The members of a ZIP archive (through libarchive).
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "source/memory_source.h"
#include "source/read_budget.h"

namespace vortlen {

// Every regular file of the ZIP archive on `fd`, whose length is `size`; read with pread, so
// the descriptor's offset stays where it is. What comes out is charged to `budget` (may be null),
// and so is the copy of a short archive read into memory whole, and the central directory.
std::vector<MemoryIssueSource::File> read_zip_members(int fd, std::int64_t size,
                                                ReadBudget* budget = nullptr);
// The same, of an archive held in memory, read where it lies (no copy of it is made).
std::vector<MemoryIssueSource::File> read_zip_members(std::span<const std::uint8_t> bytes,
                                                      ReadBudget* budget = nullptr);

}  // namespace vortlen
