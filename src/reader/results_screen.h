// The results screen of a search of the shelf: 20 found lines to a page, each with an excerpt
// whose hits are in reverse video, and opening a result at its line.
#pragma once

#include <string>

#include "console/console.h"
#include "reader/bookshelf.h"

namespace vortlen {

// Searches `shelf` for `typed` (more than blanks) and shows the results until Q, which returns
// (the caller draws its own screen again). With `while_searching`, a page is shown as soon as it
// is full or the search has ended, saying that it is still searching, and drawn again when the
// search ends; else only once the search has ended.
void show_results(Console& console, const Bookshelf& shelf, const std::string& typed,
                  bool while_searching);

}  // namespace vortlen
