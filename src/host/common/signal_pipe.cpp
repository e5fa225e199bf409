#include "host/common/signal_pipe.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <string>

namespace vortlen {

namespace {

// The write end of the pipe, for the handler. -1 while no pipe is open.
volatile std::sig_atomic_t g_signal_write_fd = -1;

void on_signal(int signal_number) {
    if (signal_number == SIGPIPE) return;
    const int saved_errno = errno;
    const auto byte = static_cast<unsigned char>(signal_number);
    // A full pipe already holds a wake-up, and every signal the hosts watch either ends the
    // program or asks for a redraw: whoever reads it has what it needs.
    [[maybe_unused]] const ssize_t written = ::write(g_signal_write_fd, &byte, 1);
    errno = saved_errno;
}

}  // namespace

SignalPipe::SignalPipe(std::initializer_list<int> signals) {
    if (signals.size() > kMaxSignals) throw std::logic_error("too many signals for one pipe");
    int fds[2] = {-1, -1};
    if (::pipe2(fds, O_NONBLOCK | O_CLOEXEC) != 0) {
        throw std::runtime_error(std::string("cannot create a pipe: ") + std::strerror(errno));
    }
    read_fd_ = fds[0];
    write_fd_ = fds[1];
    g_signal_write_fd = write_fd_;
    struct sigaction action = {};
    action.sa_handler = on_signal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (const int signal_number : signals) {
        signals_[count_] = signal_number;
        ::sigaction(signal_number, &action, &previous_[count_]);
        ++count_;
    }
    installed_ = true;
}

SignalPipe::~SignalPipe() { close(); }

int SignalPipe::next() {
    unsigned char byte = 0;
    if (read_fd_ < 0 || ::read(read_fd_, &byte, 1) != 1) return 0;
    return byte;
}

void SignalPipe::restore() {
    if (!installed_) return;
    for (std::size_t i = 0; i < count_; ++i) ::sigaction(signals_[i], &previous_[i], nullptr);
    g_signal_write_fd = -1;
    installed_ = false;
}

void SignalPipe::close() {
    restore();
    if (read_fd_ < 0) return;
    ::close(read_fd_);
    ::close(write_fd_);
    read_fd_ = -1;
    write_fd_ = -1;
}

}  // namespace vortlen
