// The walk beneath a shelf: every issue found, in order, before copies are folded together.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "search/text_search.h"
#include "shelf/issue_scan.h"
#include "shelf/shelf.h"
#include "source/memory_source.h"

namespace vortlen {

// A search run during the walk, while each issue is in memory: each line found is appended to
// the issue's `found` by `format` (called on the walk's worker threads).
struct WalkSearch {
    const TextQuery* query = nullptr;
    std::function<void(std::string_view place, const FoundLine&, std::string& out)> format;
};

struct WalkedIssue {
    std::string place;
    ScannedIssue scan;
    std::string found;            // what the search's `format` made of its lines
    std::size_t found_lines = 0;  // how many lines it found
};

struct WalkOutcome {
    std::vector<WalkedIssue> issues;  // in natural order of their places, copies still apart
    std::vector<ShelfProblem> problems;
    bool cut_short = false;
};

// Walks the host folder at `path` (not itself looked at as an issue).
WalkOutcome walk_folder(const std::string& path, const ShelfBounds& bounds,
                        const WalkSearch* search);

// Walks the members of an archive (not itself looked at as one issue), as if it were a folder;
// places are the members' paths.
WalkOutcome walk_members(const std::vector<MemoryIssueSource::File>& members,
                         const ShelfBounds& bounds, const WalkSearch* search);

// The members of an archive that are not hidden: no step of the path starts with ".".
std::vector<MemoryIssueSource::File> visible_members(std::vector<MemoryIssueSource::File> members);

// The members of the archive held in `bytes` (read through an anonymous in-memory file).
std::vector<MemoryIssueSource::File> members_of_bytes(const std::vector<std::uint8_t>& bytes);

// True when `issue` holds an INDEX.DOC, found as the file services find names.
bool holds_index(const IssueSource& issue);

// The threads a walk or a search runs on: one per processor, at most 16.
unsigned worker_count();

}  // namespace vortlen
