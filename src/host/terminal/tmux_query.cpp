#include "host/terminal/tmux_query.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

namespace vortlen {

std::string tmux_display(const char* pane, const char* format) {
    int reply[2] = {-1, -1};
    if (::pipe2(reply, O_CLOEXEC) != 0) return "";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, reply[1], STDOUT_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    const char* argv[] = {"tmux", "display-message", "-p", "-t", pane, format, nullptr};
    pid_t child = -1;
    const int spawned =
        ::posix_spawnp(&child, "tmux", &actions, nullptr, const_cast<char* const*>(argv), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(reply[1]);
    std::string text;
    if (spawned == 0) {
        char buffer[256];
        ssize_t got = 0;
        while (text.size() < 4096 && ((got = ::read(reply[0], buffer, sizeof buffer)) > 0 ||
                                      (got < 0 && errno == EINTR))) {
            if (got > 0) text.append(buffer, static_cast<std::size_t>(got));
        }
        while (::waitpid(child, nullptr, 0) < 0 && errno == EINTR) {
        }
    }
    ::close(reply[0]);
    return text;
}

}  // namespace vortlen
