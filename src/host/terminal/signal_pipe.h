// The signals the terminal host answers — a resized window, a return from a stop, Ctrl-C from
// outside, SIGTERM and a hung-up terminal — turned into bytes on a pipe, so that the one blocking
// poll(2) of the host wakes for them just as it wakes for a key.
#pragma once

#include <csignal>
#include <iterator>

namespace vortlen {

struct PendingSignals {
    // The terminal's size may have changed, or what it shows was lost: draw everything again.
    // Also after a stop (SIGCONT): curses then redraws only what it knows, none of the cells.
    bool resized = false;
    int ending_status = 0;  // the exit status of an ending signal (128 + its number), or 0
};

class SignalPipe {
public:
    // Creates the pipe and installs the handlers; the previous handlers are kept.
    SignalPipe();
    ~SignalPipe();
    SignalPipe(const SignalPipe&) = delete;
    SignalPipe& operator=(const SignalPipe&) = delete;

    // Readable when a signal has arrived.
    int read_fd() const { return read_fd_; }

    // What arrived since the last call.
    PendingSignals drain();

    // Puts the previous handlers back and closes the pipe; nothing arrives after it.
    void close();

private:
    static constexpr int kSignals[] = {SIGWINCH, SIGCONT, SIGINT, SIGTERM, SIGHUP};

    int read_fd_ = -1;
    int write_fd_ = -1;
    struct sigaction previous_[std::size(kSignals)] = {};
};

}  // namespace vortlen
