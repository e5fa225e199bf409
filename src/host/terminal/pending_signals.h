// The signals the terminal host answers — a resized window, a return from a stop, Ctrl-C from
// outside, SIGTERM and a hung-up terminal — and what they ask of it, read from the signal pipe
// that its one blocking poll(2) watches beside the terminal.
#pragma once

#include <csignal>

#include "host/common/signal_pipe.h"

namespace vortlen {

struct PendingSignals {
    // The terminal's size may have changed, or what it shows was lost: draw everything again.
    // Also after a stop (SIGCONT): curses then redraws only what it knows, none of the cells.
    bool resized = false;
    int ending_status = 0;  // the exit status of an ending signal (128 + its number), or 0
};

// What arrived on the pipe since the last call.
PendingSignals drain(SignalPipe& pipe);

}  // namespace vortlen
