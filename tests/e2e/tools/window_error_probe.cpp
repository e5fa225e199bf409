// window_error_probe: opens the window host on DISPLAY, closes it as vortlen does at its end,
// and then lets the X server answer a request that names the window that is now gone, on a
// connection of its own. The error arrives after the window host's video has quit, just as an
// error that is read while the video closes its connections does: whatever handler is then in
// force decides whether the program survives it. Exit status 0 when it does, 2 on bad use.
#include <X11/Xlib.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "host/window/window_host.h"

namespace {

// The top-level window named VORTLEN, or 0.
Window find_window(Display* display) {
    Window root = 0;
    Window parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    if (XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count) == 0) {
        return 0;
    }
    Window found = 0;
    for (unsigned int i = 0; i < count && found == 0; ++i) {
        char* name = nullptr;
        if (XFetchName(display, children[i], &name) != 0 && name != nullptr) {
            if (std::strcmp(name, vortlen::WindowHost::kTitle) == 0) found = children[i];
            XFree(name);
        }
    }
    if (children != nullptr) XFree(children);
    return found;
}

}  // namespace

int main() {
    std::string why_not;
    std::unique_ptr<vortlen::WindowHost> host = vortlen::WindowHost::open(why_not);
    if (!host) {
        std::fputs("window_error_probe: cannot open the window host\n", stderr);
        return 2;
    }
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        std::fputs("window_error_probe: cannot open a second connection\n", stderr);
        return 2;
    }
    const vortlen::Bitmap screen{};
    host->present(screen);
    const Window window = find_window(display);
    if (window == 0) {
        std::fputs("window_error_probe: no window named VORTLEN\n", stderr);
        return 2;
    }
    host->restore(screen);  // the window is destroyed and the video quits
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.format = 32;
    XSendEvent(display, window, False, NoEventMask, &event);
    XSync(display, False);  // the BadWindow answer is read, and handled, here
    XCloseDisplay(display);
    return 0;
}
