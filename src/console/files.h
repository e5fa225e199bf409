// Opening the two kinds of file the reader uses, by a name from the program or the index.
#pragma once

#include <memory>
#include <string_view>

#include "console/record_file.h"
#include "console/text_file.h"

namespace vortlen {

// Opens a text file of the current directory read-only and reads its first block. An empty name
// is fatal error 64; a name no file has (a "/" or NUL inside, "." or "..", or simply missing) is
// 53; other failures are mapped from errno. All at `location`.
std::unique_ptr<TextReader> open_text_file(std::string_view name, int location);

// Opens a record file of the current directory read-only; it is never created. A missing name
// (or one no file can have) gives a file that reads as empty. An empty name is fatal error 64;
// other failures are mapped from errno. All at `location`.
std::unique_ptr<RecordFile> open_record_file(std::string_view name, int location);

}  // namespace vortlen
