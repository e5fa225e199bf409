#include "source/errno_words.h"

#include <cstring>

namespace vortlen {

std::string errno_words(int errno_value) {
    std::string words = std::strerror(errno_value);
    // The system's text starts a sentence; in "vortlen: ISSUE: words" it ends one.
    if (!words.empty() && words[0] >= 'A' && words[0] <= 'Z') {
        words[0] = static_cast<char>(words[0] - 'A' + 'a');
    }
    return words;
}

}  // namespace vortlen
