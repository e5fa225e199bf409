// vortlen-shot as a whole: the command line, the run, the screenshots, the exit status.
#pragma once

#include <cstdio>
#include <span>
#include <string_view>

namespace vortlen {

// `args` are the arguments after the program's name. Standard output is `out` (for --help and
// FILE "-"), standard error `err`. Returns the exit status.
int run_shot_command(std::span<const std::string_view> args, std::FILE* out, std::FILE* err);

}  // namespace vortlen
