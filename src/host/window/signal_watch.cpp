#include "host/window/signal_watch.h"

#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <sys/signalfd.h>
#include <unistd.h>

#include <cerrno>

namespace vortlen {

namespace {

void close_fd(int& fd) {
    if (fd >= 0) ::close(fd);
    fd = -1;
}

}  // namespace

SignalWatch::SignalWatch() {
    sigemptyset(&watched_);
    for (const int signal : {SIGINT, SIGTERM, SIGHUP}) sigaddset(&watched_, signal);
    pthread_sigmask(SIG_BLOCK, &watched_, &previous_mask_);
    signal_fd_ = ::signalfd(-1, &watched_, SFD_CLOEXEC);
    int stop_pipe[2] = {-1, -1};
    if (::pipe2(stop_pipe, O_CLOEXEC) == 0) {
        stop_read_fd_ = stop_pipe[0];
        stop_write_fd_ = stop_pipe[1];
    }
    if (signal_fd_ < 0 || stop_read_fd_ < 0) {
        // Nothing could read them: the signals keep their ordinary effect.
        pthread_sigmask(SIG_SETMASK, &previous_mask_, nullptr);
    }
    struct sigaction ignore = {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    sigaction(SIGPIPE, &ignore, &previous_pipe_action_);
}

SignalWatch::~SignalWatch() {
    stop();
    close_fd(signal_fd_);
    close_fd(stop_read_fd_);
    sigaction(SIGPIPE, &previous_pipe_action_, nullptr);
    pthread_sigmask(SIG_SETMASK, &previous_mask_, nullptr);
}

void SignalWatch::start(Uint32 event_type) {
    if (thread_.joinable() || signal_fd_ < 0 || stop_read_fd_ < 0) return;
    thread_ = std::thread([this, event_type] { watch(event_type); });
}

void SignalWatch::stop() {
    close_fd(stop_write_fd_);
    if (thread_.joinable()) thread_.join();
}

void SignalWatch::watch(Uint32 event_type) const {
    pollfd fds[2] = {{signal_fd_, POLLIN, 0}, {stop_read_fd_, POLLIN, 0}};
    for (;;) {
        if (::poll(fds, 2, -1) < 0) {
            if (errno == EINTR) continue;
            return;
        }
        if (fds[1].revents != 0) return;
        signalfd_siginfo info{};
        if (::read(signal_fd_, &info, sizeof info) != static_cast<ssize_t>(sizeof info)) continue;
        SDL_Event event{};
        event.type = event_type;
        event.user.code = 128 + static_cast<int>(info.ssi_signo);
        SDL_PushEvent(&event);
    }
}

}  // namespace vortlen
