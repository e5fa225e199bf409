// The reader: title screen, the index browser and its menu, the article and picture viewers.
#pragma once

#include "console/console.h"

namespace vortlen {

// Runs the reader on `console` from start-up to the quit key; it ends only through
// Console::end_program() or a fatal error.
[[noreturn]] void run_reader(Console& console);

// The same for an issue opened from the shelf: returns after the quit key has cleared the screen.
void run_issue_reader(Console& console);

}  // namespace vortlen
