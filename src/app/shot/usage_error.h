// A command line that vortlen-shot cannot make sense of: the message says what is wrong; the
// program prints it with the usage and ends with status 2.
#pragma once

#include <stdexcept>
#include <string>

namespace vortlen {

class UsageError : public std::runtime_error {
public:
    explicit UsageError(const std::string& message) : std::runtime_error(message) {}
};

}  // namespace vortlen
