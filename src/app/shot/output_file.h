// Writing one screenshot where the command line asked for it.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>

namespace vortlen {

// Writes `bytes` to the file at `path`, replacing it, or to `standard_output` when `path` is
// "-". Throws std::runtime_error naming the path and the system's reason when it cannot.
void write_output(const std::string& path, std::string_view bytes, std::FILE* standard_output);

}  // namespace vortlen
