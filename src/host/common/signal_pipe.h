// Signals turned into bytes on a pipe. A handler writes each signal's number to the pipe (the
// one thing it may safely do), so whatever waits in poll(2) — the terminal host itself, or the
// window host's watching thread — wakes for a signal as it wakes for input. The handlers restart
// the system calls they interrupt. One pipe at a time: a handler reaches nothing but a global.
#pragma once

#include <array>
#include <csignal>
#include <cstddef>
#include <initializer_list>

namespace vortlen {

class SignalPipe {
public:
    static constexpr std::size_t kMaxSignals = 8;

    // Creates the pipe and installs a handler for each of `signals` (at most kMaxSignals),
    // keeping the previous handlers. SIGPIPE's handler writes nothing: the write that caused it
    // fails with EPIPE instead, so a broken connection is an error, not the end of the program.
    // Throws std::runtime_error when there is no pipe; then nothing is installed.
    explicit SignalPipe(std::initializer_list<int> signals);
    // close().
    ~SignalPipe();
    SignalPipe(const SignalPipe&) = delete;
    SignalPipe& operator=(const SignalPipe&) = delete;

    // Readable when a signal has arrived; -1 once closed.
    int read_fd() const { return read_fd_; }

    // The number of the next signal that arrived, or 0 when none waits. Never blocks.
    int next();

    // Puts the previous handlers back: no signal arrives after it, those that came stay to be
    // read.
    void restore();
    // restore(), and closes the pipe.
    void close();

private:
    std::array<int, kMaxSignals> signals_ = {};
    std::array<struct sigaction, kMaxSignals> previous_ = {};
    std::size_t count_ = 0;
    bool installed_ = false;
    int read_fd_ = -1;
    int write_fd_ = -1;
};

}  // namespace vortlen
