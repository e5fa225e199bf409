// The members of a ZIP archive (through libarchive).
#pragma once

#include <cstdint>
#include <vector>

#include "source/memory_source.h"

namespace vortlen {

// Every regular file of the ZIP archive on `fd`, whose length is `size`; read with pread, so
// the descriptor's offset stays where it is.
std::vector<MemoryIssueSource::File> read_zip_members(int fd, std::int64_t size);

}  // namespace vortlen
