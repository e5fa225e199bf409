// One issue read for the shelf: its INDEX.DOC and the files its entries name, for the title, for
// telling copies apart and for the search.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "console/issue_source.h"
#include "search/found_line.h"
#include "search/text_search.h"
#include "source/read_budget.h"

namespace vortlen {

inline constexpr std::string_view kIndexFile = "INDEX.DOC";
// The index's own name in results, as an entry would spell it.
inline constexpr std::string_view kIndexEntryName = "INDEX/DOC";

// Receives each line found, in order; the line (search/found_line.h) lasts only for the call.
using LineSink = std::function<void(const FoundLine&)>;

struct ScannedIssue {
    std::string title;
    // A digest of INDEX.DOC and of each file its entries name (or that it is missing): equal for
    // copies; issues with equal digests are then compared byte for byte.
    std::uint64_t digest = 0;
    // What the source lacks as a whole (IssueSource::damage), then the files its entries name
    // that could not be read (larger than a member may be among them), each as the file
    // services say it ("what is wrong: NAME").
    std::vector<std::string> unreadable;
};

// Reads `issue`'s INDEX.DOC and every file its entries name once; when `query` is given, searches
// INDEX.DOC and the articles and hands each line with a hit to `sink`, in order. Throws
// SourceError when INDEX.DOC is missing or cannot be read. Where `reads` is given, the bytes
// read are charged to it as they are read (an issue in a folder of the host, whose files were
// not counted as an archive's are): a budget spent throws as the budget does.
ScannedIssue scan_issue(const IssueSource& issue, const TextQuery* query, const LineSink& sink,
                        ReadBudget* reads = nullptr);

// The title of `issue` as scan_issue reads it, from its INDEX.DOC alone. Throws SourceError as
// scan_issue does.
std::string issue_title(const IssueSource& issue);

// What decides whether two issues are copies: INDEX.DOC's bytes, then each entry's file's bytes
// (none where it is missing or unreadable). Throws SourceError as scan_issue does.
std::vector<std::optional<std::vector<std::uint8_t>>> issue_contents(const IssueSource& issue);

}  // namespace vortlen
