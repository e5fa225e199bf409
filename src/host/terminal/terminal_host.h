// The host of the interactive program in a terminal: the screen through curses, keys decoded from
// the terminal's bytes, code 7 as the terminal's bell, and the signals that end the program.
#pragma once

#include <cstdint>
#include <deque>
#include <optional>
#include <string_view>
#include <vector>

#include "console/host.h"
#include "host/terminal/bell_pacer.h"
#include "host/terminal/job_stop.h"
#include "host/terminal/key_decoder.h"
#include "host/terminal/pending_signals.h"
#include "host/terminal/terminal_display.h"

namespace vortlen {

class TerminalHost : public Host {
public:
    // Exit statuses of the ways the terminal ends the program, as a shell reports them.
    static constexpr int kBreakStatus = 130;   // Ctrl-C: 128 + SIGINT
    static constexpr int kHangUpStatus = 129;  // the terminal went away: 128 + SIGHUP

    // Takes over the terminal on standard input and output. Throws TerminalUnavailable.
    explicit TerminalHost(const TerminalOptions& options = {});

    void present(const Bitmap& screen) override;
    std::optional<Key> poll(const Bitmap& screen) override;
    Key wait(const Bitmap& screen) override;
    void tone() override;
    void finish_tones() override;
    void restore(const Bitmap& screen) override;

private:
    // While the reader polls, the screen is shown at most this often: often enough to watch a
    // picture being drawn, rarely enough to cost nothing.
    static constexpr std::int64_t kFrameMs = 16;

    std::optional<Key> next_key();
    // One poll(2) of the terminal and the signal pipe, waiting at most timeout_ms (-1: no limit).
    // `screen` is redrawn after a resize; without it (null), the next present() draws it.
    void check_terminal(const Bitmap* screen, int timeout_ms);
    void read_input();
    // Decodes the bytes up to the terminal's suspend character; a stop is then due, where the
    // program can stop.
    void take_bytes(std::string_view bytes);
    // Gives the terminal back and stops the program as a job; once it is continued, draws
    // `screen` whole (without it, the next present() does).
    void stop_as_job(const Bitmap* screen);
    void take_signals(const Bitmap* screen);
    // Delivers what the decoder completed; rings the bells that are due.
    void settle();
    void ring_due_bells();
    // How long wait() may block: until the decoder or the bells next need attention.
    int blocking_timeout_ms() const;
    [[noreturn]] void end_program(int status);
    // While the last tones ring: whether the user ends the program (a signal, Ctrl-C, the
    // terminal gone) within timeout_ms. Never throws: the program is already ending.
    bool end_requested_within(int timeout_ms);
    bool input_ends_program();

    // First: the signal handlers must be in place before curses looks for handlers of its own,
    // and the suspend character is read before curses changes the terminal's settings.
    SignalPipe signals_{SIGWINCH, SIGCONT, SIGINT, SIGTERM, SIGHUP};
    JobStop job_stop_;
    TerminalDisplay display_;
    KeyDecoder decoder_;
    BellPacer bells_;
    std::deque<Key> keys_;
    std::vector<TerminalInput> decoded_;
    std::int64_t last_check_ms_ = 0;    // coarse clock: when poll() last looked at the terminal
    std::int64_t last_present_ms_ = 0;  // coarse clock
    bool stop_due_ = false;             // the suspend character came
};

}  // namespace vortlen
