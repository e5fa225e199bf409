// Finding and loading the window host. It lives in a module of its own (vortlen-window.so) so
// that the program in a terminal never loads SDL2 and the display and sound libraries it pulls
// in; a program that has no display to open a window on starts small and fast.
#pragma once

#include <memory>

#include "console/host.h"

namespace vortlen {

// The name of the module's one entry point: it returns a new window host, or null where no
// window can be opened.
inline constexpr const char* kOpenWindowHostSymbol = "vortlen_open_window_host";

// The window host, or null: when neither DISPLAY nor WAYLAND_DISPLAY names a display, when the
// module is not beside the program (or in ../lib/vortlen/ of an installed one), or when no window
// can be opened there. The module stays loaded for the rest of the run.
std::unique_ptr<Host> open_window_host();

}  // namespace vortlen
