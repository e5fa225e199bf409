// What the terminal description of TERM says, asked before curses takes the terminal over.
#pragma once

namespace vortlen {

// Whether the description of `type` is known and can put the cursor anywhere, which drawing a
// screen needs (a "dumb" terminal cannot). Writes nothing to the terminal.
bool can_address_cursor(const char* type);

}  // namespace vortlen
