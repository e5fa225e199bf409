// The fatal errors of the file services that no errno stands behind: a name that cannot be a
// file name, and a line read when nothing is left. Built in errors.cpp beside file_error, so
// that every detail about a file is worded in one place.
#pragma once

#include <string>
#include <string_view>

#include "console/errors.h"

namespace vortlen {

// Error 64: "bad file name" (the name was empty once trailing blanks were removed).
FatalError bad_file_name_error(int location);

// Error 62: "input past end of file: NAME".
FatalError past_end_error(int location, const std::string& name);

// Error 51: "not a regular file: NAME" (a FIFO, a socket, a device: nothing a reader may open).
FatalError not_regular_file_error(int location, const std::string& name);

// `name` as it appears in a detail: printable ASCII as it stands, every other byte as \xNN, so
// that a name from the index can never break the one-line report.
std::string printable_file_name(const std::string& name);
// The same, appended to `out`.
void append_printable_file_name(std::string& out, std::string_view name);

}  // namespace vortlen
