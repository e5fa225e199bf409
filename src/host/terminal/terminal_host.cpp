#include "host/terminal/terminal_host.h"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>

#include "console/control_codes.h"
#include "console/errors.h"
#include "host/terminal/monotonic_clock.h"

namespace vortlen {

TerminalHost::TerminalHost(const TerminalOptions& options) : display_(options) {
    // Keys typed while the terminal was answering its questions: decoded now, taken at the
    // first look at the terminal.
    take_bytes(display_.take_early_input());
}

void TerminalHost::present(const Bitmap& screen) {
    display_.show(screen);
    last_present_ms_ = coarse_monotonic_ms();
    ring_due_bells();
}

std::optional<Key> TerminalHost::poll(const Bitmap& screen) {
    if (auto key = next_key()) return key;
    // The picture viewer polls once per byte: look at the terminal only when the coarse clock
    // has moved on, so that nearly every poll is a queue check and a clock read, no system call.
    const std::int64_t now_ms = coarse_monotonic_ms();
    if (now_ms == last_check_ms_) return std::nullopt;
    last_check_ms_ = now_ms;
    if (now_ms - last_present_ms_ >= kFrameMs) present(screen);
    check_terminal(&screen, 0);
    return next_key();
}

Key TerminalHost::wait(const Bitmap& screen) {
    present(screen);
    for (;;) {
        if (auto key = next_key()) return *key;
        check_terminal(&screen, blocking_timeout_ms());
    }
}

void TerminalHost::tone() {
    ring_due_bells();
    // Printing waits for room in the queue as it does for a key: keys typed meanwhile are kept,
    // and Ctrl-C or a signal ends the program at once.
    while (bells_.full()) check_terminal(nullptr, blocking_timeout_ms());
    bells_.queue();
    ring_due_bells();
}

void TerminalHost::finish_tones() {
    while (!bells_.idle()) {
        const std::int64_t wait_ms =
            std::max<std::int64_t>(0, *bells_.next_due_ms() - monotonic_ms());
        if (end_requested_within(static_cast<int>(wait_ms))) {
            bells_.drop_waiting();
            return;
        }
        ring_due_bells();
    }
}

bool TerminalHost::end_requested_within(int timeout_ms) {
    pollfd fds[2] = {{STDIN_FILENO, POLLIN, 0}, {signals_.read_fd(), POLLIN, 0}};
    if (::poll(fds, 2, timeout_ms) <= 0) return false;
    const bool signalled = (fds[1].revents & POLLIN) && drain(signals_).ending_status != 0;
    return signalled || (fds[0].revents != 0 && input_ends_program());
}

bool TerminalHost::input_ends_program() {
    // The program is ending: keys no longer matter, only Ctrl-C or a terminal that is gone.
    char bytes[256];
    const ssize_t count = ::read(STDIN_FILENO, bytes, sizeof bytes);
    if (count < 0) return errno != EINTR && errno != EAGAIN;
    if (count == 0) return true;
    return std::memchr(bytes, control::kCtrlC, static_cast<std::size_t>(count)) != nullptr;
}

void TerminalHost::restore(const Bitmap&) {
    display_.close();
    signals_.close();
}

std::optional<Key> TerminalHost::next_key() {
    if (keys_.empty()) return std::nullopt;
    const Key key = keys_.front();
    keys_.pop_front();
    return key;
}

void TerminalHost::check_terminal(const Bitmap* screen, int timeout_ms) {
    pollfd fds[2] = {{STDIN_FILENO, POLLIN, 0}, {signals_.read_fd(), POLLIN, 0}};
    if (::poll(fds, 2, timeout_ms) > 0) {
        // Keys first: those typed before a resize belong to the size the terminal had then.
        if (fds[0].revents & POLLIN) {
            read_input();
            settle();
        } else if (fds[0].revents & (POLLHUP | POLLERR | POLLNVAL)) {
            end_program(kHangUpStatus);
        }
        if (fds[1].revents & POLLIN) take_signals(screen);
    }
    settle();
    if (stop_due_) stop_as_job(screen);
}

void TerminalHost::read_input() {
    char bytes[256];
    const ssize_t count = ::read(STDIN_FILENO, bytes, sizeof bytes);
    if (count < 0 && (errno == EINTR || errno == EAGAIN)) return;
    if (count <= 0) end_program(kHangUpStatus);  // end of input or EIO: the terminal is gone
    take_bytes(std::string_view(bytes, static_cast<std::size_t>(count)));
}

void TerminalHost::take_bytes(std::string_view bytes) {
    const JobStop::Split split = job_stop_.split(bytes);
    decoder_.feed(split.before, monotonic_ms(), decoded_);
    stop_due_ = stop_due_ || (split.suspend && job_stop_.can_stop());
}

void TerminalHost::stop_as_job(const Bitmap* screen) {
    stop_due_ = false;
    display_.suspend();
    JobStop::stop();
    display_.resume();
    // The stop's SIGCONT, and whatever else came meanwhile, taken now: the screen is drawn whole
    // once, here.
    const PendingSignals pending = drain(signals_);
    if (pending.ending_status != 0) end_program(pending.ending_status);
    if (screen != nullptr) display_.show(*screen);
}

void TerminalHost::take_signals(const Bitmap* screen) {
    const PendingSignals pending = drain(signals_);
    if (pending.ending_status != 0) end_program(pending.ending_status);
    if (pending.resized) {
        display_.resize();
        // Without the screen at hand (a tone waiting), the next present draws it whole.
        if (screen != nullptr) display_.show(*screen);
    }
}

void TerminalHost::settle() {
    decoder_.expire(monotonic_ms(), decoded_);
    for (const TerminalInput& input : decoded_) {
        if (input.kind == InputKind::kBreakKey) {
            decoded_.clear();
            end_program(kBreakStatus);
        }
        // Keys typed at the request for a larger terminal would act on a screen nobody sees.
        if (!display_.too_small()) keys_.push_back(input.key);
    }
    decoded_.clear();
    ring_due_bells();
}

void TerminalHost::ring_due_bells() {
    if (bells_.idle()) return;
    if (bells_.take_due(monotonic_ms())) display_.ring_bell();
}

int TerminalHost::blocking_timeout_ms() const {
    std::optional<std::int64_t> deadline_ms = decoder_.deadline_ms();
    if (const auto bell_ms = bells_.next_due_ms()) {
        deadline_ms = deadline_ms ? std::min(*deadline_ms, *bell_ms) : *bell_ms;
    }
    if (!deadline_ms) return -1;
    const std::int64_t wait_ms = *deadline_ms - monotonic_ms();
    return static_cast<int>(std::clamp<std::int64_t>(wait_ms, 0, INT_MAX));
}

void TerminalHost::end_program(int status) {
    // Tones not yet rung would only hold up an end the user asked for.
    bells_.drop_waiting();
    throw ProgramExit{status};
}

}  // namespace vortlen
