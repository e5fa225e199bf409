/*
 * Decides whether members held in memory are one issue or a shelf, and builds what opens that
 * shelf's issues later. open_inside narrows the members to those a path names, calling itself for
 * inner archives, and for a folder or an archive leaves the choice to open_members. opened_path
 * then carries over either the issue or the shelf with its opener. For a place asked for, the
 * opener picks the members that matter and runs open_inside on them.
 */
#include "shelf/members_open.h"

#include <algorithm>
#include <cstdint>

#include "source/disk/disk_image.h"
#include "source/folder_beneath.h"
#include "source/issue_members.h"
#include "source/source_error.h"

namespace vortlen {

using File = MemoryIssueSource::File;

namespace {

PathOpening one_issue(std::shared_ptr<const IssueSource> issue) {
    PathOpening opening;
    opening.issue = std::move(issue);
    return opening;
}

PathOpening open_member(const File& member, const ShelfBounds& bounds, const WalkSearch* search,
                        const ArchiveReading& archives) {
    if (archives.looks_like(member.bytes)) {
        std::vector<File> inner = visible_members(archives.members_of(member.bytes, nullptr));
        return open_members(inner, bounds, search, archives);
    }
    if (looks_like_disk_image(member.bytes)) return one_issue(open_disk_image(member.bytes));
    throw SourceError(kNoIssueKind);
}

}  // namespace

PathOpening open_members(std::vector<File>& members, const ShelfBounds& bounds,
                         const WalkSearch* search, const ArchiveReading& archives) {
    const MembersIssue found = find_issue_in_members(members);
    if (found.kind != MembersIssue::Kind::kSeveralFolders &&
        found.kind != MembersIssue::Kind::kNone) {
        return one_issue(issue_from_members(std::move(members)));
    }
    PathOpening opening;
    opening.walk = walk_members(members, bounds, search, archives);
    if (!opening.walk.found_anything()) opening.issue = issue_from_members(std::move(members));
    return opening;
}

PathOpening open_inside(const std::vector<File>& members, const std::string& spelled,
                        const ShelfBounds& bounds, const WalkSearch* search,
                        const ArchiveReading& archives) {
    // "." and empty steps are taken as a folder's path takes them.
    std::string rest;
    for (const std::string_view step : place_steps(spelled)) rest = joined_place(rest, step);
    // An exact name wins over the same name taken as a folder, and of visible members with equal
    // names the first counts.
    for (const File& member : members) {
        if (member.name == rest && !is_hidden_member(member.name)) {
            return open_member(member, bounds, search, archives);
        }
    }
    // Tries the shortest folder first: "a/b.zip/c" looks for a member "a", then for "a/b.zip", and
    // inside that one goes on with "c".
    for (std::size_t slash = rest.find('/'); slash != std::string::npos;
         slash = rest.find('/', slash + 1)) {
        const std::string_view head(rest.data(), slash);
        for (const File& member : members) {
            if (member.name != head || is_hidden_member(member.name)) continue;
            // A member that is no archive ends the search here, even if other members' names begin
            // with the same path.
            if (!archives.looks_like(member.bytes)) throw SourceError("not a directory");
            return open_inside(archives.members_of(member.bytes, nullptr), rest.substr(slash + 1), bounds,
                               search, archives);
        }
    }
    // The closing slash keeps folder "a" from taking in "ab/x".
    const std::string prefix = rest + "/";
    std::vector<File> folder;
    for (const File& member : members) {
        if (!member.name.starts_with(prefix) || is_hidden_member(member.name)) continue;
        // Copied with the folder cut from the name, so open_members may move from `folder` and
        // leave `members` as they were.
        folder.push_back({member.name.substr(prefix.size()), member.bytes});
    }
    if (folder.empty()) throw SourceError("no such file or directory");
    return open_members(folder, bounds, search, archives);
}

std::shared_ptr<const IssueSource> the_one_issue(PathOpening opening) {
    if (!opening.issue) {
        throw SourceError(not_one_issue(opening.walk.issues.size()));
    }
    return std::move(opening.issue);
}

OpenedPath opened_path(PathOpening opening, const std::string& path, PlaceOpener open_place) {
    OpenedPath opened;
    if (opening.issue) {
        opened.issue = std::move(opening.issue);
    } else {
        opened.shelf = shelf_of_walk(path, opening.walk, nullptr, std::move(open_place));
    }
    return opened;
}

namespace {

// The numbers of the members open_inside may look at for `place`, found through `by_name` (the
// members' numbers in the order of their names) instead of a pass over them all: the one so
// named, those named as a folder above it, those beneath it; in the archive's order.
std::vector<std::uint32_t> members_at(const std::vector<std::string_view>& names,
                                      const std::vector<std::uint32_t>& by_name,
                                      const std::string& spelled) {
    // The place as open_inside takes it, "." and empty steps as a folder's path takes them.
    std::string place;
    for (const std::string_view step : place_steps(spelled)) place = joined_place(place, step);
    std::vector<std::uint32_t> found;
    const auto name_less = [&](std::uint32_t k, std::string_view name) { return names[k] < name; };
    const auto named = [&](std::string_view name) {
        // Members may share a name, and all of them are taken, which leaves the choice among them
        // to open_inside.
        for (auto it = std::lower_bound(by_name.begin(), by_name.end(), name, name_less);
             it != by_name.end() && names[*it] == name; ++it) {
            found.push_back(*it);
        }
    };
    named(place);
    for (std::size_t slash = place.find('/'); slash != std::string::npos;
         slash = place.find('/', slash + 1)) {
        named(std::string_view(place).substr(0, slash));
    }
    const std::string prefix = place + "/";
    // Sorted names with one prefix stand side by side, so the scan ends at the first without it.
    // These names are longer than `place` and the folders above it shorter, so no number is found
    // twice.
    for (auto it = std::lower_bound(by_name.begin(), by_name.end(), prefix, name_less);
         it != by_name.end() && names[*it].starts_with(prefix); ++it) {
        found.push_back(*it);
    }
    // Back to the archive's order, since open_inside takes the first of equal names.
    std::sort(found.begin(), found.end());
    return found;
}

}  // namespace

PlaceOpener places_of_members(std::vector<std::string_view> names, MemberOf member_of,
                              const ArchiveReading& archives) {
    auto by_name = std::make_shared<std::vector<std::uint32_t>>(names.size());
    for (std::uint32_t k = 0; k < by_name->size(); ++k) (*by_name)[k] = k;
    // Must come before `names` is moved into the opener below. Equal names may land in either
    // order here, as members_at sorts its numbers again.
    std::sort(by_name->begin(), by_name->end(),
              [&](std::uint32_t a, std::uint32_t b) { return names[a] < names[b]; });
    return [names = std::move(names), by_name = std::move(by_name), member_of = std::move(member_of),
            archives](const std::string& place) {
        std::vector<File> at;
        for (const std::uint32_t k : members_at(names, *by_name, place)) at.push_back(member_of(k));
        return the_one_issue(open_inside(at, place, ShelfBounds{}, nullptr, archives));
    };
}

PlaceOpener places_within(std::shared_ptr<const std::vector<File>> held,
                          const ArchiveReading& archives) {
    std::vector<std::string_view> names;
    names.reserve(held->size());
    for (const File& member : *held) names.emplace_back(member.name);
    // The views point into the strings of `held`, which the callback keeps alive. It returns a
    // copy of the member, so a place can be opened more than once.
    return places_of_members(std::move(names),
                             [held = std::move(held)](std::uint32_t k) { return (*held)[k]; },
                             archives);
}

OpenedPath open_held_members(std::vector<File> members, const ArchiveReading& archives,
                             const ShelfBounds& bounds) {
    auto held = std::make_shared<std::vector<File>>(std::move(members));
    // Where this gives one issue, the members may have been moved out of `held`; the opener built
    // over them below is then dropped by opened_path.
    PathOpening opening = open_members(*held, bounds, nullptr, archives);
    return opened_path(std::move(opening), "", places_within(held, archives));
}

OpenedPath open_held_folder(std::vector<File> files, const ArchiveReading& archives,
                            const ShelfBounds& bounds) {
    // Const, so that making the issue cannot take the files away from the walk and the opener,
    // which still need them.
    auto held = std::make_shared<const std::vector<File>>(std::move(files));
    PathOpening opening;
    opening.issue = issue_of_folder(*held, "");
    if (!holds_index(*opening.issue)) {
        // Depth counts the archives entered so far: one lying in the folder is met at depth 0, and
        // its own members are walked at depth 1.
        opening.walk = walk_members(*held, bounds, nullptr, archives, 0);
        // opened_path prefers an issue to a walk, so the issue must be cleared for the shelf to
        // come out.
        if (opening.walk.found_anything()) opening.issue.reset();
    }
    return opened_path(std::move(opening), "", places_within(held, archives));
}

}  // namespace vortlen
