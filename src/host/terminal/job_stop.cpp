#include "host/terminal/job_stop.h"

#include <signal.h>
#include <termios.h>
#include <unistd.h>

namespace vortlen {

JobStop::JobStop() {
    termios settings{};
    if (::tcgetattr(STDIN_FILENO, &settings) != 0) return;
    const cc_t suspend = settings.c_cc[VSUSP];
    if (suspend == _POSIX_VDISABLE) return;
    suspend_byte_ = static_cast<unsigned char>(suspend);
    // Ignored or blocked, as a parent without job control may leave it: the stop would not come.
    struct sigaction current = {};
    sigset_t blocked;
    can_stop_ = ::sigaction(SIGTSTP, nullptr, &current) == 0 && current.sa_handler != SIG_IGN &&
                ::sigprocmask(SIG_BLOCK, nullptr, &blocked) == 0 &&
                sigismember(&blocked, SIGTSTP) == 0;
}

JobStop::Split JobStop::split(std::string_view bytes, std::optional<unsigned char> suspend_byte) {
    if (!suspend_byte) return Split{bytes, false};
    const std::size_t at = bytes.find(static_cast<char>(*suspend_byte));
    if (at == std::string_view::npos) return Split{bytes, false};
    return Split{bytes.substr(0, at), true};
}

void JobStop::stop() {
    // The default action for the while: curses' own handler would give the terminal back a
    // second time and stop this process alone.
    struct sigaction stop_action = {};
    stop_action.sa_handler = SIG_DFL;
    sigemptyset(&stop_action.sa_mask);
    struct sigaction previous = {};
    ::sigaction(SIGTSTP, &stop_action, &previous);
    // The whole process group, as the terminal signals it: a shell script that started the
    // program stops with it, so that the user's shell sees the job stopped. A group that no
    // shell controls (orphaned) is not stopped by the system, and the program goes on at once.
    ::kill(0, SIGTSTP);
    ::sigaction(SIGTSTP, &previous, nullptr);
}

}  // namespace vortlen
