// An issue opened from the shelf: it runs on a console of its own over the same host, and a fatal
// error inside it ends only that issue; its report line is kept for the program's end, after the
// issue's place and ": ".
#pragma once

#include <cstddef>
#include <functional>

#include "console/console.h"
#include "reader/bookshelf.h"

namespace vortlen {

// Runs `body` over the files of issue `index` of `shelf`; returns when it returns, or after a
// fatal error has been shown and a key pressed.
void run_shelf_issue(Console& console, const Bookshelf& shelf, std::size_t index,
                     const std::function<void(Console&)>& body);

}  // namespace vortlen
