// The central directory of a ZIP archive, read by the program itself beside libarchive, which
// names each member as its local header does and so never sees the directory's own names.
#pragma once

#include <cstdint>

namespace vortlen {

// Checks every member the directory lists: its local header's name by the member rules, and the
// same name in the directory (check_local_name). Throws SourceError naming the member. Passes
// over, leaving them to libarchive, an archive without a readable end record or directory and a
// member whose local header cannot be found.
void check_zip_local_names(int fd, std::int64_t size);

}  // namespace vortlen
