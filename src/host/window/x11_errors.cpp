#include "host/window/x11_errors.h"

#include <X11/Xlib.h>

namespace vortlen {

namespace {

// Xlib keeps one error handler for the whole process, so the one it had before ours has to be
// kept somewhere the callback can reach: this is that place.
XErrorHandler previous_handler = nullptr;

int on_x_error(Display* display, XErrorEvent* error) {
    if (error->error_code == BadWindow) return 0;  // the window is gone; nothing was lost
    return previous_handler != nullptr ? previous_handler(display, error) : 0;
}

}  // namespace

void tolerate_vanished_windows() {
    const XErrorHandler old = XSetErrorHandler(on_x_error);
    if (old != on_x_error) previous_handler = old;
}

}  // namespace vortlen
