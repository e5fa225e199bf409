// The title screen, shown once at start-up until a key is pressed.
#pragma once

#include "console/console.h"

namespace vortlen {

// Clears the screen, shows the banner and the credits, and waits for a key, which is discarded.
// The cursor is left after "Press a key to continue." on row 17.
void show_title_screen(Console& console);

}  // namespace vortlen
