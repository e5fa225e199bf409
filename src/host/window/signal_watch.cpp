#include "host/window/signal_watch.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <stdexcept>

namespace vortlen {

namespace {

void close_fd(int& fd) {
    if (fd >= 0) ::close(fd);
    fd = -1;
}

}  // namespace

SignalWatch::SignalWatch() {
    // Without its pipes the watch stays out of the way: the signals keep their ordinary effect.
    int fds[2] = {-1, -1};
    if (::pipe2(fds, O_CLOEXEC) != 0) return;
    stop_read_fd_ = fds[0];
    stop_write_fd_ = fds[1];
    try {
        signals_.emplace(std::initializer_list<int>{SIGINT, SIGTERM, SIGHUP, SIGPIPE});
    } catch (const std::runtime_error&) {
        close_fd(stop_read_fd_);
        close_fd(stop_write_fd_);
    }
}

SignalWatch::~SignalWatch() {
    stop();
    int unread = 0;  // the first signal that no event brought, if any
    if (signals_) {
        signals_->restore();
        unread = signals_->next();
        signals_.reset();
    }
    close_fd(stop_read_fd_);
    // It came while the window was opening or closing: it has its ordinary effect now.
    if (unread != 0) ::raise(unread);
}

void SignalWatch::start(Uint32 event_type) {
    if (!signals_ || thread_.joinable()) return;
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

void SignalWatch::watch(Uint32 event_type) {
    pollfd fds[2] = {{signals_->read_fd(), POLLIN, 0}, {stop_read_fd_, POLLIN, 0}};
    for (;;) {
        if (::poll(fds, 2, -1) < 0) {
            if (errno == EINTR) continue;
            return;
        }
        if (fds[1].revents != 0) return;
        for (int signal_number = signals_->next(); signal_number != 0;
             signal_number = signals_->next()) {
            SDL_Event event{};
            event.type = event_type;
            event.user.code = 128 + signal_number;
            SDL_PushEvent(&event);
        }
    }
}

}  // namespace vortlen
