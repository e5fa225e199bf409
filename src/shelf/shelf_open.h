// Opening a path as one issue or as a shelf, and making the shelf of a walk: what open_path and
// the search of a whole path share.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "shelf/shelf.h"
#include "shelf/shelf_walk.h"

namespace vortlen {

struct PathOpening {
    std::shared_ptr<const IssueSource> issue;  // one issue; else `walk` is a shelf's
    WalkOutcome walk;
};

// Opens `path` as open_path does; a shelf's issues are walked with `search` (may be null). Where
// `beneath_shelf`, the path is a place of a shelf and an archive's hidden members are left out
// before its rules look, as the walk left them out.
PathOpening open_path_walking(const std::string& path, const ShelfBounds& bounds,
                              const WalkSearch* search, bool beneath_shelf);

// The issue at `place` of the shelf at `shelf_path`, as the walk found it.
std::shared_ptr<const IssueSource> open_place(const std::string& shelf_path,
                                              const std::string& place);

// The shelf of `walk`'s issues, copies folded in. `kept`, when given, receives for each issue of
// the shelf the index in `walk.issues` of the issue it is.
std::shared_ptr<const Shelf> shelf_of_walk(const std::string& path, const WalkOutcome& walk,
                                           std::vector<std::size_t>* kept);

}  // namespace vortlen
