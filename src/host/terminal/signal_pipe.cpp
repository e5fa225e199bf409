#include "host/terminal/signal_pipe.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <string>

namespace vortlen {

namespace {

// The write end of the pipe, for the signal handler: a handler can reach nothing but a global.
// -1 while no pipe is open.
volatile std::sig_atomic_t g_signal_pipe_fd = -1;

void on_signal(int signal_number) {
    const int saved_errno = errno;
    const unsigned char byte = static_cast<unsigned char>(signal_number);
    // A full pipe already holds a wake-up; losing this byte loses nothing the reader needs
    // beyond the first ending signal, which is already queued.
    [[maybe_unused]] const ssize_t written = ::write(g_signal_pipe_fd, &byte, 1);
    errno = saved_errno;
}

}  // namespace

SignalPipe::SignalPipe() {
    int fds[2] = {-1, -1};
    if (::pipe2(fds, O_NONBLOCK | O_CLOEXEC) != 0) {
        throw std::runtime_error(std::string("cannot create a pipe: ") + std::strerror(errno));
    }
    read_fd_ = fds[0];
    write_fd_ = fds[1];
    g_signal_pipe_fd = write_fd_;
    struct sigaction action = {};
    action.sa_handler = on_signal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (std::size_t i = 0; i < std::size(kSignals); ++i) {
        ::sigaction(kSignals[i], &action, &previous_[i]);
    }
}

SignalPipe::~SignalPipe() { close(); }

PendingSignals SignalPipe::drain() {
    PendingSignals pending;
    unsigned char bytes[64];
    ssize_t count = 0;
    while ((count = ::read(read_fd_, bytes, sizeof bytes)) > 0) {
        for (ssize_t i = 0; i < count; ++i) {
            if (bytes[i] == SIGWINCH || bytes[i] == SIGCONT) {
                pending.resized = true;
            } else if (pending.ending_status == 0) {
                pending.ending_status = 128 + bytes[i];  // the shell's status for a signal
            }
        }
    }
    return pending;
}

void SignalPipe::close() {
    if (read_fd_ < 0) return;
    for (std::size_t i = 0; i < std::size(kSignals); ++i) {
        ::sigaction(kSignals[i], &previous_[i], nullptr);
    }
    g_signal_pipe_fd = -1;
    ::close(read_fd_);
    ::close(write_fd_);
    read_fd_ = -1;
    write_fd_ = -1;
}

}  // namespace vortlen
