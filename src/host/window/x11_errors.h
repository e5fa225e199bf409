// X11 protocol errors that are no fault of the program. Xlib's own handler ends the process on
// any of them, which would turn a window that another client has just closed into a failed run.
#pragma once

namespace vortlen {

// Lets BadWindow errors pass (an answer sent with XSendEvent to a window that has since gone);
// every other error goes on to the handler that was in place before. Call it once the x11 video
// driver is running, so that SDL's own handler is the one kept for the rest.
void tolerate_vanished_windows();

}  // namespace vortlen
