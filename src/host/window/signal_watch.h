// The signals that end the program while it shows a window (SIGINT, SIGTERM, SIGHUP), turned
// into SDL events: every wait of the window host, for a key or for room in the tone queue,
// waits for SDL events, so it wakes for a signal as it wakes for a key.
//
// The handlers write to a signal pipe (host/common/signal_pipe.h), and a thread of the watch
// reads the pipe and pushes one event for each signal. The handlers restart the system calls
// they interrupt, and SDL's own threads block these signals, so SDL and the sound libraries are
// not disturbed. Handlers, unlike a blocked signal mask, do not outlive exec: a
// program the libraries start (a D-Bus or sound server) gets the signals' ordinary effect.
// SIGPIPE gets a handler that does nothing: a display connection that breaks is then an error
// of the display library, not a silent death of the program.
#pragma once

#include <SDL.h>

#include <csignal>
#include <optional>
#include <thread>

#include "host/common/signal_pipe.h"

namespace vortlen {

class SignalWatch {
public:
    // Installs the handlers; signals that come before start() wait in the pipe.
    SignalWatch();
    // Stops the thread and puts the previous handlers back; a signal that no event brought (it
    // came while the window opened or closed) is raised again, to have its ordinary effect.
    ~SignalWatch();
    SignalWatch(const SignalWatch&) = delete;
    SignalWatch& operator=(const SignalWatch&) = delete;

    // From now on each signal becomes an SDL event of `event_type`, its code 128 + the signal's
    // number (the exit status a shell reports for it). SDL's events must be running until stop().
    void start(Uint32 event_type);
    // Ends the thread; signals that come later wait in the pipe, unread.
    void stop();

private:
    void watch(Uint32 event_type);

    int stop_read_fd_ = -1;  // readable (at its end) once stop() closes the other end
    int stop_write_fd_ = -1;
    std::optional<SignalPipe> signals_;  // empty without pipes: the signals keep their effect
    std::thread thread_;
};

}  // namespace vortlen
