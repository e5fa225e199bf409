// X11 protocol errors that are no fault of the program. Xlib's own handler ends the process on
// any of them, which would turn a window that has just gone into a failed run.
#pragma once

namespace vortlen {

// Lets BadWindow errors pass (an answer to a request about a window that has since gone, such as
// the event SDL sends on a connection of its own to wake its own wait); every other error goes
// on to the handler that was in place before. Xlib keeps one handler for the whole process, and
// SDL's x11 video, when it starts, keeps the handler it finds and puts it back when it quits:
// so call this before SDL starts its video. Ours is then the one SDL falls back on while it
// runs, and the one in force while SDL closes its connections, when the last errors are read.
void tolerate_vanished_windows();

}  // namespace vortlen
