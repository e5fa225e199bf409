// A shelf: the issues found beneath a folder, or inside an archive, that is no issue itself.
//
// The walk reads a folder as the directory source does (only what lies beneath it, no FIFO or
// device ever opened, links never followed out), down to 8 folders deep, and recognises each
// regular file by its content: a disk image holding INDEX.DOC is an issue; an archive that is one
// issue by the rule of a single archive is that issue; any other archive is walked like a folder,
// down to 3 archives deep. Entries whose names start with "." are left out before any rule looks
// at them. Issues whose INDEX.DOC and every file its entries name are byte for byte the same are
// one issue, at its first place; the others are its copies. Nothing is written anywhere: what the
// shelf knows lives in memory.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "console/issue_source.h"
#include "source/read_budget.h"

namespace vortlen {

// How far the walk goes, counted while the files are read. Where `max_files` or `max_bytes` is
// reached, the shelf holds what was found before and says it was cut short: cut at the same file
// on every run.
struct ShelfBounds {
    int max_folder_depth = 8;   // folders beneath the shelf
    int max_archive_depth = 3;  // archives inside archives, the outermost counted
    // Files looked at: every regular file of a folder and every member of a walked archive.
    std::uint64_t max_files = 1'000'000;
    // Bytes read: the sizes of the files and the bytes expanded from archives at every depth.
    std::uint64_t max_bytes = std::uint64_t{16} << 30;
    // Each file found on the shelf, with everything nested in it: bytes expanded from archives
    // and members seen. A file that goes beyond is a problem, passed over whatever it held.
    std::uint64_t max_file_bytes = kMaxFileExpandedBytes;
    std::uint64_t max_file_members = kMaxFileMembers;
    // What the files being read hold in memory together, besides the oldest of them: while
    // they hold more, the others wait for it.
    std::uint64_t max_held_bytes = kMaxFileExpandedBytes / 2;
};

// One issue on the shelf.
struct ShelfIssue {
    // Its path from the shelf, parts joined by "/" ("1984/issue10.dsk", "club.zip/B.DMK").
    std::string place;
    // The first line of its INDEX.DOC holding an ASCII letter or digit, bytes outside 32-126 left
    // out, runs of blanks made one, ends cut; "(untitled)" where no line has one.
    std::string title;
    // The places of the issues that are byte for byte this one, in order.
    std::vector<std::string> copies;
};

// Something that looked like an archive or a disk image but could not be read: left off the
// shelf. `place` as for an issue; `what` in a few plain words.
struct ShelfProblem {
    std::string place;
    std::string what;
};

struct WalkOutcome;

// Opens the issue at `place` of a shelf afresh, from where the walk found it. Throws SourceError
// where it can no longer be read.
using PlaceOpener = std::function<std::shared_ptr<const IssueSource>(const std::string& place)>;

class Shelf {
public:
    // A shelf of the one issue `issue`, whose place is `place` (the path as given), titled from
    // its INDEX.DOC as the walk titles an issue: what a search of one issue runs over.
    static std::shared_ptr<const Shelf> of_one_issue(std::string place,
                                                     std::shared_ptr<const IssueSource> issue);

    // The issues, copies folded in, in the natural order of their places.
    const std::vector<ShelfIssue>& issues() const { return issues_; }
    // True when a bound of the walk was reached: more may lie beneath.
    bool cut_short() const { return cut_short_; }
    // What could not be read, in the natural order of the places.
    const std::vector<ShelfProblem>& problems() const { return problems_; }

    // Issue `k` (from 0) opened afresh from where it lies (the shelf's path, "/", its place, or
    // the members held in memory). Throws SourceError when it can no longer be read (it changed
    // since the walk).
    std::shared_ptr<const IssueSource> open_issue(std::size_t k) const;

    // The path the shelf was opened by.
    const std::string& path() const { return path_; }

private:
    Shelf() = default;

    std::string path_;
    std::vector<ShelfIssue> issues_;
    std::vector<ShelfProblem> problems_;
    bool cut_short_ = false;
    std::shared_ptr<const IssueSource> only_issue_;  // of_one_issue's
    PlaceOpener open_place_;                         // the walk's

    friend struct ShelfMaker;
    friend std::shared_ptr<const Shelf> shelf_of_walk(const std::string& path,
                                                      const WalkOutcome& walk,
                                                      std::vector<std::size_t>* kept,
                                                      PlaceOpener open_place);
};

// What a path names: exactly one of `issue` and `shelf` is set.
struct OpenedPath {
    // One issue by the rule of a single issue: a directory holding INDEX.DOC, an archive whose
    // root or one folder holds it, a disk image; also a directory or archive beneath which the
    // walk found nothing at all: no issue, no file it could not read, no bound reached (the
    // reader then reports the missing INDEX.DOC, as it always has).
    std::shared_ptr<const IssueSource> issue;
    // A directory or archive that is no issue, beneath which the walk found issues, or files it
    // could not read, or reached a bound: a shelf, of no issue where none was found.
    std::shared_ptr<const Shelf> shelf;
};

// "a shelf of N issues, not one issue": why a shelf is refused where one issue is wanted.
std::string not_one_issue(std::size_t issues);

}  // namespace vortlen
