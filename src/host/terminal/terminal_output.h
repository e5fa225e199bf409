// Writing straight to the terminal, past curses (which has flushed its own output by then).
#pragma once

#include <unistd.h>

#include <cerrno>
#include <string_view>

namespace vortlen {

// Writes all of `bytes`; a terminal that is gone is left alone (the host learns it from the
// input side).
inline void write_to_terminal(std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t written = ::write(STDOUT_FILENO, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR || errno == EAGAIN) continue;
            return;
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
}

}  // namespace vortlen
