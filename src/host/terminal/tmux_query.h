// Asking the tmux server about a pane.
#pragma once

#include <string>

namespace vortlen {

// What `tmux display-message -p -t PANE FORMAT` prints (at most about 4 KiB), or "" where tmux
// cannot be run. tmux is started without a shell: the pane's name comes from the environment and
// is handed over as one argument, never read as a command.
std::string tmux_display(const char* pane, const char* format);

}  // namespace vortlen
