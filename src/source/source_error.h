// An issue that cannot be opened at all: missing, unreadable, of no kind the program reads, or
// damaged beyond reading its list of files. what() says what is wrong in a few plain words
// ("not a directory, archive or TRS-80 disk image"); the program adds "vortlen: " and the
// issue's name.
#pragma once

#include <stdexcept>

namespace vortlen {

class SourceError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

}  // namespace vortlen
