// Opening the two kinds of file the reader uses, by a name from the program or the index, among
// the files of the issue's source.
#pragma once

#include <memory>
#include <string_view>

#include "console/issue_source.h"
#include "console/record_file.h"
#include "console/text_file.h"

namespace vortlen {

// Opens a text file of the issue and reads its first block. An empty name is fatal error 64; a
// name no file has (a "/" or NUL inside, "." or "..", or simply missing) is 53; the source's own
// failures are its errors. All at `location`.
std::unique_ptr<TextReader> open_text_file(const IssueSource& source, std::string_view name,
                                           int location);

// Opens a record file of the issue; it is never created. A missing name (or one no file can
// have) gives a file that reads as zeros. An empty name is fatal error 64; the source's own
// failures are its errors. All at `location`.
std::unique_ptr<RecordFile> open_record_file(const IssueSource& source, std::string_view name,
                                             int location);

}  // namespace vortlen
