// Opening what is held in memory as one issue or as a shelf: an archive's members, a path within
// them that runs on through archives inside. The program opens a path of the host through this
// once it has read the archive the path runs into; the web page opens what it was given. The
// issues of such a shelf open again from its members: from all of them held (places_within), or
// from those each issue needs, given one at a time (places_of_members: a ZIP held open for the
// run, whose members are unpacked only as an issue is read).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "shelf/shelf.h"
#include "shelf/shelf_walk.h"
#include "source/memory_source.h"

namespace vortlen {

// What a file is when it is no issue of any kind.
inline constexpr const char* kNoIssueKind = "not a directory, archive or TRS-80 disk image";

struct PathOpening {
    std::shared_ptr<const IssueSource> issue;  // one issue; else `walk` is a shelf's
    WalkOutcome walk;
    // Where the shelf is an archive read into memory: its members, held so that its issues are
    // opened from them (places_within) instead of reading the archive again for each.
    std::shared_ptr<const std::vector<MemoryIssueSource::File>> held;
};

// An archive's members (or a folder's within one): one issue by the rule of a single archive,
// else a shelf where issues are found beneath (walked with `search`, which may be null), else the
// issue the rule gives at last. The members are moved into the issue where one is made, and kept
// where the walk found a shelf, so that its issues can be opened from them.
PathOpening open_members(std::vector<MemoryIssueSource::File>& members, const ShelfBounds& bounds,
                         const WalkSearch* search, const ArchiveReading& archives);

// `rest`, a path within the archive whose members these are (its hidden members left out, as the
// walk left them out; "." and empty steps taken as a folder's path takes them): a member, a
// member of an archive within it, or a folder. Throws
// SourceError where nothing is there or it cannot be read.
PathOpening open_inside(const std::vector<MemoryIssueSource::File>& members,
                        const std::string& rest, const ShelfBounds& bounds,
                        const WalkSearch* search, const ArchiveReading& archives);

// The one issue `opening` holds; throws SourceError where it is a shelf ("a shelf of N issues,
// not one issue").
std::shared_ptr<const IssueSource> the_one_issue(PathOpening opening);

// What `opening` of `path` is: its one issue, or the shelf of its walk, whose issues
// `open_place` opens again.
OpenedPath opened_path(PathOpening opening, const std::string& path, PlaceOpener open_place);

// Member `k` of an archive, its bytes and all. What it keeps alive lasts as long as the opener.
using MemberOf = std::function<MemoryIssueSource::File(std::uint32_t k)>;
// The issues at the places of a shelf of the members named `names` (views of names that last as
// long as `member_of`), each opened again from the members it needs alone, which `member_of`
// gives.
PlaceOpener places_of_members(std::vector<std::string_view> names, MemberOf member_of,
                              const ArchiveReading& archives);

// The issues at the places of a shelf of the members `held`, opened again from them.
PlaceOpener places_within(std::shared_ptr<const std::vector<MemoryIssueSource::File>> held,
                          const ArchiveReading& archives);

// The members of an archive held in memory, as the web page holds a ZIP it was given: one issue,
// or the shelf of the issues beneath, whose issues are opened again from the members, which it
// keeps.
OpenedPath open_held_members(std::vector<MemoryIssueSource::File> members,
                             const ArchiveReading& archives, const ShelfBounds& bounds = {});

// The files of a folder held in memory by their paths within it, as the web page holds a folder
// it was given, by the rule of a folder: one issue where its own files hold INDEX.DOC (found as
// the file services find names), else the shelf of the issues beneath it (walked as an
// archive's members are, which is how a folder of the host is walked), else its own files as the
// one issue (the reader then reports the missing INDEX.DOC).
OpenedPath open_held_folder(std::vector<MemoryIssueSource::File> files,
                            const ArchiveReading& archives, const ShelfBounds& bounds = {});

}  // namespace vortlen
