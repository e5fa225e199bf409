// The central directory of a ZIP archive, read by the program itself beside libarchive, which
// names each member as its local header does and so never sees the directory's own names.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

namespace vortlen {

// `count` bytes of the archive from `offset`, fewer at its end; throws SourceError where the
// archive cannot be read.
using ReadArchiveAt =
    std::function<std::vector<std::uint8_t>(std::int64_t offset, std::size_t count)>;

// Checks every member the directory lists: its local header's name by the member rules, and the
// same name in the directory (check_local_name). Throws SourceError naming the member. Passes
// over, leaving them to libarchive, an archive without a readable end record or directory and a
// member whose local header cannot be found.
// `size` is the archive's length, `read_at` how its bytes are read.
void check_zip_local_names(const ReadArchiveAt& read_at, std::int64_t size);

}  // namespace vortlen
