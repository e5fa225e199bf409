#include "host/window/signal_watch.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>

namespace vortlen {

namespace {

// The write end of the signal pipe, for the handler: a handler can reach nothing but a global.
// -1 while no watch is installed.
volatile std::sig_atomic_t g_signal_write_fd = -1;

void on_signal(int signal_number) {
    if (signal_number == SIGPIPE) return;  // the write that caused it fails with EPIPE instead
    const int saved_errno = errno;
    const auto byte = static_cast<unsigned char>(signal_number);
    // A full pipe already holds a signal that ends the program: nothing more is needed.
    [[maybe_unused]] const ssize_t written = ::write(g_signal_write_fd, &byte, 1);
    errno = saved_errno;
}

bool make_pipe(int& read_fd, int& write_fd, int flags) {
    int fds[2] = {-1, -1};
    if (::pipe2(fds, flags) != 0) return false;
    read_fd = fds[0];
    write_fd = fds[1];
    return true;
}

void close_fd(int& fd) {
    if (fd >= 0) ::close(fd);
    fd = -1;
}

}  // namespace

SignalWatch::SignalWatch() {
    // Without its pipes the watch stays out of the way: the signals keep their ordinary effect.
    if (!make_pipe(signal_read_fd_, signal_write_fd_, O_CLOEXEC | O_NONBLOCK)) return;
    if (!make_pipe(stop_read_fd_, stop_write_fd_, O_CLOEXEC)) return;
    g_signal_write_fd = signal_write_fd_;
    struct sigaction action = {};
    action.sa_handler = on_signal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (std::size_t i = 0; i < std::size(kSignals); ++i) {
        ::sigaction(kSignals[i], &action, &previous_[i]);
    }
    installed_ = true;
}

SignalWatch::~SignalWatch() {
    stop();
    int unread = 0;  // the first signal that no event brought, if any
    if (installed_) {
        for (std::size_t i = 0; i < std::size(kSignals); ++i) {
            ::sigaction(kSignals[i], &previous_[i], nullptr);
        }
        g_signal_write_fd = -1;
        unsigned char byte = 0;
        while (unread == 0 && ::read(signal_read_fd_, &byte, 1) == 1) unread = byte;
    }
    close_fd(signal_read_fd_);
    close_fd(signal_write_fd_);
    close_fd(stop_read_fd_);
    // It came while the window was opening or closing: it has its ordinary effect now.
    if (unread != 0) ::raise(unread);
}

void SignalWatch::start(Uint32 event_type) {
    if (!installed_ || thread_.joinable()) return;
    // The thread takes none of the signals itself: they go to a thread that can be interrupted.
    sigset_t all;
    sigset_t previous;
    sigfillset(&all);
    pthread_sigmask(SIG_BLOCK, &all, &previous);
    thread_ = std::thread([this, event_type] { watch(event_type); });
    pthread_sigmask(SIG_SETMASK, &previous, nullptr);
}

void SignalWatch::stop() {
    close_fd(stop_write_fd_);
    if (thread_.joinable()) thread_.join();
}

void SignalWatch::watch(Uint32 event_type) const {
    pollfd fds[2] = {{signal_read_fd_, POLLIN, 0}, {stop_read_fd_, POLLIN, 0}};
    for (;;) {
        if (::poll(fds, 2, -1) < 0) {
            if (errno == EINTR) continue;
            return;
        }
        if (fds[1].revents != 0) return;
        unsigned char bytes[16];
        const ssize_t count = ::read(signal_read_fd_, bytes, sizeof bytes);
        for (ssize_t i = 0; i < count; ++i) {
            SDL_Event event{};
            event.type = event_type;
            event.user.code = 128 + bytes[i];
            SDL_PushEvent(&event);
        }
    }
}

}  // namespace vortlen
