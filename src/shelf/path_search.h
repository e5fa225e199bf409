// The search of a whole path of the host in one pass, for `vortlen --search`: each issue is
// searched while the walk has it in memory.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "search/text_search.h"
#include "shelf/issue_scan.h"
#include "shelf/shelf.h"

namespace vortlen {

// `format` appends to `out` what is to be printed for one line found in the issue at `place`; it
// runs on the walk's worker threads.
using LineFormatter =
    std::function<void(std::string_view place, const FoundLine& line, std::string& out)>;

struct PathSearch {
    // What `format` made, one string for each issue searched (copies left out), in shelf order.
    std::vector<std::string> found;
    std::size_t lines = 0;  // the lines found, in all
    // What could not be read: archives and images of the shelf, and files of the issues searched.
    std::vector<ShelfProblem> problems;
};

// Searches `path`, one issue (whose place is then `path` as given) or a shelf. Throws SourceError
// where `path` cannot be opened.
PathSearch search_path(const std::string& path, const TextQuery& query, const LineFormatter& format,
                       const ShelfBounds& bounds = {});

}  // namespace vortlen
