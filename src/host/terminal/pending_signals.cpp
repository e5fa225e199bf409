#include "host/terminal/pending_signals.h"

namespace vortlen {

PendingSignals drain(SignalPipe& pipe) {
    PendingSignals pending;
    for (int signal_number = pipe.next(); signal_number != 0; signal_number = pipe.next()) {
        if (signal_number == SIGWINCH || signal_number == SIGCONT) {
            pending.resized = true;
        } else if (pending.ending_status == 0) {
            pending.ending_status = 128 + signal_number;  // the shell's status for a signal
        }
    }
    return pending;
}

}  // namespace vortlen
