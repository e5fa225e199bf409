// The window host as a loadable module: vortlen opens it only where a window can be shown.
#include <cstdio>
#include <string>

#include "app/window_loader.h"
#include "host/window/window_host.h"

extern "C" __attribute__((visibility("default"))) vortlen::Host* vortlen_open_window_host(
    char* why_not, std::size_t why_not_size) {
    std::string reason;
    vortlen::Host* host = vortlen::WindowHost::open(reason).release();
    if (why_not != nullptr && why_not_size > 0) {
        std::snprintf(why_not, why_not_size, "%s", reason.c_str());
    }
    return host;
}
