// The signals that end the program while it shows a window (SIGINT, SIGTERM, SIGHUP), turned
// into SDL events: every wait of the window host, for a key or for room in the tone queue,
// waits for SDL events, so it wakes for a signal as it wakes for a key.
//
// The signals are blocked in the thread that makes the watch, before SDL starts a thread of its
// own (those inherit the mask), and a thread of the watch takes them from a signalfd and pushes
// one event for each. So no handler ever runs inside SDL or the sound libraries, and none of
// their system calls is cut short. SIGPIPE is ignored meanwhile: a display connection that
// breaks is then an error of the display library, not a silent death of the program.
#pragma once

#include <SDL.h>

#include <csignal>
#include <thread>

namespace vortlen {

class SignalWatch {
public:
    // Blocks the signals; they wait, unread, until start().
    SignalWatch();
    // Stops the thread and gives the signals back their ordinary effect: one that came after
    // stop() takes it now.
    ~SignalWatch();
    SignalWatch(const SignalWatch&) = delete;
    SignalWatch& operator=(const SignalWatch&) = delete;

    // From now on each signal becomes an SDL event of `event_type`, its code 128 + the signal's
    // number (the exit status a shell reports for it). SDL's events must be running until stop().
    void start(Uint32 event_type);
    // Ends the thread; later signals wait for the destructor.
    void stop();

private:
    void watch(Uint32 event_type) const;

    sigset_t watched_{};
    sigset_t previous_mask_{};
    struct sigaction previous_pipe_action_ = {};
    int signal_fd_ = -1;
    int stop_read_fd_ = -1;   // readable (at its end) once stop() closes the other end
    int stop_write_fd_ = -1;
    std::thread thread_;
};

}  // namespace vortlen
