// Loading INDEX.DOC from the current directory into the index tables.
#pragma once

#include "console/console.h"
#include "reader/index_tables.h"

namespace vortlen {

inline constexpr std::string_view kIndexFileName = "INDEX.DOC";

// Reads INDEX.DOC line by line into fresh tables and closes it. A missing index is fatal error
// 53, an empty one fatal error 62. Loading stops once the tables are full (32,767 display
// lines); the rest of the file is not read.
IndexTables load_index(Console& console);

}  // namespace vortlen
