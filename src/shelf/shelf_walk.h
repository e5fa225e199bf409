// The walk beneath a shelf: every issue found, in order, before copies are folded together. What
// is walked here is held in memory (an archive's members); the walk of a host's folder is built
// on it (shelf/folder_walk.h).
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "search/held_lines.h"
#include "search/result_sink.h"
#include "search/text_search.h"
#include "shelf/issue_scan.h"
#include "shelf/shelf.h"
#include "source/memory_source.h"
#include "source/read_budget.h"

namespace vortlen {

struct TaskOutcome;

// A search run during the walk, while each issue is in memory: each line found is held in the
// issue's `found`, or made into text by `text` where it is given.
struct WalkSearch {
    const TextQuery* query = nullptr;
    const TextSink* text = nullptr;
    // When given, the walk of a folder hands each thing's outcome to it in the walk's order as
    // soon as every earlier one is in (shelf/walk_order.h), and keeps none of them: the walk then
    // returns only what the folder walk itself found (its cut).
    std::function<void(TaskOutcome&)> in_order;
    // The things walked side by side with the first not yet handed on, at most, and the bytes
    // that outcomes waiting for it may hold before only a few more may begin (walk_order.h).
    std::size_t window = 4096;
    std::size_t window_bytes = std::size_t{8} << 20;
    // Until the first thing is handed on, only this many begin: the first alone, so that the first
    // lines wait on nothing else.
    std::size_t first = 1;
    // Set by the walk: the most outcomes that waited at once for an earlier one, and the most
    // bytes they held.
    mutable std::size_t most_waiting = 0;
    mutable std::size_t most_waiting_bytes = 0;
};

struct WalkedIssue {
    std::string place;
    ScannedIssue scan;
    HeldLines found;             // the lines the search found
    std::string text;            // or what WalkSearch::text made of them
    std::size_t text_lines = 0;  // the lines in `text`
    bool folder = false;         // a folder of the host's (else a file, or what lies in one)
};

// Keeps `line`, found in `issue`, as `search` asks: made into text, or held.
void keep_found(const WalkSearch& search, WalkedIssue& issue, const FoundLine& line);

struct WalkOutcome {
    std::vector<WalkedIssue> issues;  // in natural order of their places, copies still apart
    std::vector<ShelfProblem> problems;
    bool cut_short = false;
    // What the walk read, all told (what lies beyond a cut included): files and members looked
    // at, bytes of the files and bytes expanded from archives.
    std::uint64_t files_read = 0;
    std::uint64_t bytes_read = 0;

    // True where the walk looked at something: an issue, a file it could not read, a bound
    // reached. Where it did not, what was walked is no shelf.
    bool found_anything() const { return !issues.empty() || !problems.empty() || cut_short; }
};

// How an archive held in memory is known and read: the program reads ZIP and LHA archives through
// its archive library; the web page reads ZIP archives alone, by its own reader.
struct ArchiveReading {
    // True when `head` (the first bytes of a file) starts an archive of a kind read here.
    bool (*looks_like)(std::span<const std::uint8_t> head) = nullptr;
    // The archive's members, checked by the member rules, charged to the budget given (may be
    // null) as they come out; throws SourceError where it cannot be read.
    std::vector<MemoryIssueSource::File> (*members_of)(const std::vector<std::uint8_t>& bytes,
                                                       ReadBudget* budget) = nullptr;
};

// What the walk of one thing found (a folder's file, an archive's members).
struct TaskOutcome {
    std::vector<WalkedIssue> issues;
    std::vector<ShelfProblem> problems;
    std::uint64_t files = 0;  // what reading it cost: members seen at every depth
    std::uint64_t bytes = 0;  // and bytes expanded
    bool cut = false;         // the run's bound was reached with it: it and what follows are cut
};

// What the walk of an archive's members looks at, known by their names alone: the folders that
// hold an INDEX.DOC and lie in no other such folder (in byte order), each with the numbers of the
// members standing in it, and the members lying in no such folder nor deeper than the bounds
// allow, which are known by their content (an archive, a disk image, or neither).
struct MembersPlan {
    struct Issue {
        std::string folder;
        std::vector<std::size_t> files;
    };
    std::vector<Issue> issues;
    std::vector<std::size_t> by_content;  // in the members' order
};
MembersPlan plan_members(const std::vector<std::string_view>& names, const ShelfBounds& bounds);

// Looks at the issues of one thing found: reads them, searches them, walks archives' members.
class TaskWork {
public:
    // What is read is charged to `file`, the budget of the file found on the shelf that this is,
    // with everything in it. Where `file` is null the things walked are themselves the files
    // found on the shelf (an archive's members, a folder's files held in memory): each is
    // counted against `run` as it is walked, and each archive among them read within a budget
    // of its own that charges `run` too.
    TaskWork(const ShelfBounds& bounds, const WalkSearch* search, const ArchiveReading& archives,
             TaskOutcome& outcome, ReadBudget* file = nullptr, ReadBudget* run = nullptr)
        : bounds_(bounds),
          search_(search),
          archives_(archives),
          outcome_(outcome),
          file_budget_(file),
          run_budget_(run) {}

    // Names the members of nothing but zero bytes met since the last call: where there are
    // several, in one line at the place they lie in together (the file found on the shelf), so
    // that an archive of many blank members says so once. Called once each file found on the
    // shelf has been looked at.
    void name_zero_filled();

    // An issue at `place`; one whose INDEX.DOC cannot be read is a problem. Where `reads` is
    // given, what its files' reading costs is charged to it (a folder of the host's).
    void add_issue(const std::string& place, const IssueSource& issue, ReadBudget* reads = nullptr);
    // A disk image's files: an issue where they hold INDEX.DOC.
    void add_image(const std::string& place, const IssueSource& image);
    // An archive below the shelf: one issue by the rule of a single archive, the one image it
    // holds, or walked like a folder.
    void look_at_archive(std::vector<MemoryIssueSource::File> members, const std::string& place,
                         int depth);
    // The members of an archive `depth` archives deep, the hidden ones left out, walked like a
    // folder.
    void walk_archive(const std::vector<MemoryIssueSource::File>& members, const std::string& place,
                      int depth);

    // A member `depth` archives deep that lies in no issue's folder, at `place`: an archive
    // inside (looked at as above, within the depth of archives) or a disk image, by its content.
    void look_at_member(const MemoryIssueSource::File& member, const std::string& place, int depth);

private:
    void look_at_inner_archive(const MemoryIssueSource::File& member, const std::string& place,
                               int depth);
    void read_inner_archive(const MemoryIssueSource::File& member, const std::string& place,
                            int depth);
    void look_at_member_image(std::span<const std::uint8_t> bytes, const std::string& place);

    const ShelfBounds& bounds_;
    const WalkSearch* search_;
    const ArchiveReading& archives_;
    TaskOutcome& outcome_;
    // The members of zero bytes met and not yet named: their places and sizes.
    std::vector<std::pair<std::string, std::uint64_t>> zero_filled_;
    ReadBudget* file_budget_ = nullptr;
    ReadBudget* run_budget_ = nullptr;
};

// The outcomes of the things walked, in the walk's order, within the bounds (`files` and `bytes`
// already counted, `cut_short` where the walk stopped before them): up to the first that goes
// beyond them or was cut; then sorted.
WalkOutcome gathered(std::deque<TaskOutcome>& outcomes, const ShelfBounds& bounds,
                     std::uint64_t files, std::uint64_t bytes, bool cut_short);

// Walks the members of an archive (not itself looked at as one issue), as if it were a folder;
// places are the members' paths. `depth` is how many archives deep they lie: 1 for an archive's
// members, 0 for the files of a folder held in memory, among which an archive is the first deep.
WalkOutcome walk_members(const std::vector<MemoryIssueSource::File>& members,
                         const ShelfBounds& bounds, const WalkSearch* search,
                         const ArchiveReading& archives, int depth = 1);

// True when a step of the member's path starts with ".".
bool is_hidden_member(std::string_view name);

// The members of an archive that are not hidden: no step of the path starts with ".".
std::vector<MemoryIssueSource::File> visible_members(std::vector<MemoryIssueSource::File> members);

// True when a file named `name` is an INDEX.DOC as the file services find names: the whole name,
// blanks and all, without regard to case.
bool is_index_name(std::string_view name);

// True when `issue` holds an INDEX.DOC, found as the file services find names.
bool holds_index(const IssueSource& issue);

// The shelf of `walk`'s issues, copies folded in, each issue opened again by `open_place` to tell
// copies apart and to read it. `kept`, when given, receives for each issue of the shelf the index
// in `walk.issues` of the issue it is. `path` is what the shelf was opened by.
std::shared_ptr<const Shelf> shelf_of_walk(const std::string& path, const WalkOutcome& walk,
                                           std::vector<std::size_t>* kept, PlaceOpener open_place);

}  // namespace vortlen
