// The members of an LHA (LZH) archive (through liblhasa).
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "source/memory_source.h"
#include "source/read_budget.h"

namespace vortlen {

// Every regular file of the LHA archive on `fd`, whose length is `size`; read with pread, so
// the descriptor's offset stays where it is. What comes out is charged to `budget` (may be null).
std::vector<MemoryIssueSource::File> read_lha_members(int fd, std::int64_t size,
                                                ReadBudget* budget = nullptr);
// The same, of an archive held in memory, read where it lies (no copy of it is made).
std::vector<MemoryIssueSource::File> read_lha_members(std::span<const std::uint8_t> bytes,
                                                      ReadBudget* budget = nullptr);

}  // namespace vortlen
