// Finding and loading the window host. It lives in a module of its own (vortlen-window.so) so
// that the program in a terminal never loads SDL2 and the display and sound libraries it pulls
// in; a program that has no display to open a window on starts small and fast.
#pragma once

#include <cstddef>
#include <memory>
#include <string>

#include "console/host.h"

namespace vortlen {

// The name of the module's one entry point, a Host* (char* why_not, std::size_t size): a new
// window host, or null where no window can be opened, with the reason in `why_not`.
inline constexpr const char* kOpenWindowHostSymbol = "vortlen_open_window_host";

struct WindowOpening {
    std::unique_ptr<Host> host;  // the window, or null
    // Why there is no window, where a display was named: "cannot open a window on :1 (…)", or
    // the module's own failure. Empty when no display is named.
    std::string why_not;
    // The module itself is missing or broken: an installation at fault, worth a word even
    // when the terminal takes over.
    bool module_failed = false;
};

// The window host, if DISPLAY or WAYLAND_DISPLAY names a display, the module is beside the
// program (or in ../lib/vortlen/ of an installed one), and a window can be opened there. The
// module stays loaded for the rest of the run.
WindowOpening open_window_host();

}  // namespace vortlen
