// Stopping the program as a job, as the terminal's own suspend character does where the
// terminal turns it into a signal. Keys come raw (the terminal's signals are off), so the host
// looks for that character itself: it is read from the terminal's settings as they are found at
// start, before curses changes them, and so is whether the program may stop at all.
#pragma once

#include <optional>
#include <string_view>

namespace vortlen {

class JobStop {
public:
    // Reads the suspend character of the terminal on standard input (none where it is disabled),
    // and whether the program can stop: not where SIGTSTP is ignored or blocked, as a parent
    // without job control leaves it. There the suspend character does nothing, as the
    // terminal's own would.
    JobStop();

    bool can_stop() const { return can_stop_; }

    // Bytes of one read up to the suspend character, and whether it came. The bytes after it
    // are dropped, as the terminal drops the input typed ahead of its suspend character.
    struct Split {
        std::string_view before;
        bool suspend = false;
    };
    static Split split(std::string_view bytes, std::optional<unsigned char> suspend_byte);
    Split split(std::string_view bytes) const { return split(bytes, suspend_byte_); }

    // Stops every process of the job, as the terminal would, and returns once it is continued.
    // The caller gives the terminal back first and takes it again after.
    static void stop();

private:
    std::optional<unsigned char> suspend_byte_;
    bool can_stop_ = false;
};

}  // namespace vortlen
