// The window host as a loadable module: vortlen opens it only where a window can be shown.
#include "app/window_loader.h"
#include "host/window/window_host.h"

extern "C" __attribute__((visibility("default"))) vortlen::Host* vortlen_open_window_host() {
    return vortlen::WindowHost::open().release();
}
