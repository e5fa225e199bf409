#include "host/terminal/terminal_type.h"

// The capability names of term.h are macros; this file keeps them away from the rest.
#include <curses.h>
#include <term.h>
#include <unistd.h>

namespace vortlen {

bool can_address_cursor(const char* type) {
    int error = 0;
    if (setupterm(type, STDOUT_FILENO, &error) != OK) return false;
    const char* move = tigetstr("cup");
    const bool can = move != nullptr && move != reinterpret_cast<char*>(-1);
    del_curterm(cur_term);
    return can;
}

}  // namespace vortlen
