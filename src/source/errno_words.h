// A system error in the few words a one-line message ends with: "no such file or directory".
#pragma once

#include <string>

namespace vortlen {

std::string errno_words(int errno_value);

}  // namespace vortlen
