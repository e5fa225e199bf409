#include "shelf/shelf_open.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <set>

#include "shelf/folder_walk.h"
#include "shelf/held_walk.h"
#include "source/directory_source.h"
#include "source/errno_words.h"
#include "source/folder_beneath.h"
#include "source/issue_members.h"
#include "source/open/open_issue.h"
#include "source/source_error.h"
#include "source/unique_fd.h"

namespace vortlen {

using File = MemoryIssueSource::File;

namespace {

constexpr int kFileFlags = O_RDONLY | O_NONBLOCK | O_NOCTTY;

// The file at the host's `path`, of any length, opened to be read.
UniqueFd open_host_file(const std::string& path) {
    int error = 0;
    UniqueFd file = open_host_path(path, kFileFlags, error);
    if (!file) throw SourceError(errno_words(error));
    return file;
}

std::vector<File> members_of_file(const std::string& path) {
    const UniqueFd file = open_host_file(path);
    IssueFile content = read_issue_file(file.get());
    if (content.kind != IssueFile::Kind::kArchive) throw SourceError("not a directory");
    return std::move(content.members);
}

// A path that runs on through an archive: the longest part of it that is a regular file, then
// the path within.
PathOpening open_through_archive(const std::string& path, int missing, const ShelfBounds& bounds,
                                 const WalkSearch* search) {
    for (std::size_t slash = path.rfind('/'); slash != std::string::npos && slash > 0;
         slash = path.rfind('/', slash - 1)) {
        const std::string head = path.substr(0, slash);
        struct stat status {};
        if (look_at_host_path(head, status) != 0 || S_ISDIR(status.st_mode)) continue;
        if (!S_ISREG(status.st_mode)) break;
        const std::string rest = path.substr(slash + 1);
        if (place_steps(rest).empty()) break;
        return open_inside(members_of_file(head), rest, bounds, search, native_archives());
    }
    throw SourceError(errno_words(missing));
}

}  // namespace

PathOpening open_path_walking(const std::string& path, const ShelfBounds& bounds,
                              const WalkSearch* search, bool beneath_shelf, PlaceOpener* places) {
    struct stat status {};
    if (const int missing = look_at_host_path(path, status); missing != 0) {
        if (missing != ENOENT && missing != ENOTDIR) throw SourceError(errno_words(missing));
        return open_through_archive(path, missing, bounds, search);
    }
    if (S_ISDIR(status.st_mode)) {
        auto folder = std::make_shared<DirectorySource>(path);
        if (holds_index(*folder)) return PathOpening{std::move(folder), {}, {}};
        // The walk and the opening of its places go by one descriptor of the shelf's folder.
        int error = 0;
        UniqueFd opened = open_host_path(path, O_RDONLY | O_DIRECTORY, error);
        if (!opened) throw SourceError(errno_words(error));
        const auto root = std::make_shared<const UniqueFd>(std::move(opened));
        PathOpening opening;
        opening.walk = walk_folder(root->get(), path, bounds, search);
        if (!opening.walk.found_anything()) opening.issue = std::move(folder);
        if (places != nullptr) {
            std::set<std::string> folders;
            for (const WalkedIssue& issue : opening.walk.issues) {
                if (issue.folder) folders.insert(issue.place);
            }
            *places = [root, path, folders = std::move(folders)](const std::string& place) {
                return open_place_beneath(root->get(), path, place,
                                          folders.contains(place) ? FoundAs::kFolder
                                                                  : FoundAs::kFile);
            };
        }
        return opening;
    }
    if (!S_ISREG(status.st_mode)) throw SourceError(kNoIssueKind);
    const UniqueFd file = open_host_file(path);
    if (!beneath_shelf) {
        if (const std::shared_ptr<const HeldZip> held = held_zip_shelf(file.get())) {
            // A shelf that is one ZIP: its members unpacked as their issues are read, and its
            // issues opened from it, during the walk too (where copies are told apart).
            if (places != nullptr) *places = places_in_held_zip(held);
            PathOpening opening;
            opening.walk = walk_held_zip(*held, bounds, search);
            if (!opening.walk.found_anything()) {
                opening.issue = issue_from_members(all_members(*held));
            }
            return opening;
        }
    }
    IssueFile content = read_issue_file(file.get());
    switch (content.kind) {
        case IssueFile::Kind::kArchive:
            // Beneath a shelf, the hidden members are left out before the rules look.
            if (beneath_shelf) content.members = visible_members(std::move(content.members));
            {
                PathOpening opening =
                    open_members(content.members, bounds, search, native_archives());
                // An archive that is a shelf is read once: its issues open from its members.
                if (!opening.issue) {
                    opening.held = std::make_shared<const std::vector<File>>(
                        std::move(content.members));
                }
                return opening;
            }
        case IssueFile::Kind::kDiskImage:
            return PathOpening{std::move(content.image), {}, {}};
        default:
            throw SourceError(content.why_none);
    }
}

OpenedPath open_path(const std::string& path, const ShelfBounds& bounds) {
    PlaceOpener places;
    PathOpening opening = open_path_walking(path, bounds, nullptr, false, &places);
    if (opening.held) places = places_within(opening.held, native_archives());
    return opened_path(std::move(opening), path, places ? std::move(places) : places_of(path));
}

namespace {

// The issue at `path`, beneath a shelf where `beneath_shelf`.
std::shared_ptr<const IssueSource> one_issue_at(const std::string& path, bool beneath_shelf) {
    return the_one_issue(open_path_walking(path, ShelfBounds{}, nullptr, beneath_shelf));
}

}  // namespace

std::shared_ptr<const IssueSource> open_one_issue(const std::string& path) {
    return one_issue_at(path, false);
}

std::shared_ptr<const IssueSource> open_place(const std::string& shelf_path,
                                              const std::string& place) {
    return one_issue_at(joined_place(shelf_path, place), true);
}

namespace {

// The issue in the regular file open on `file`, or at `rest` within it (an archive's member, a
// folder, an archive inside), its hidden members left out as the walk left them out.
std::shared_ptr<const IssueSource> issue_in_file(int file, const std::string& rest) {
    IssueFile content = read_issue_file(file);
    switch (content.kind) {
        case IssueFile::Kind::kArchive: {
            std::vector<File> members = visible_members(std::move(content.members));
            if (rest.empty()) {
                return the_one_issue(open_members(members, ShelfBounds{}, nullptr,
                                                  native_archives()));
            }
            return the_one_issue(
                open_inside(members, rest, ShelfBounds{}, nullptr, native_archives()));
        }
        case IssueFile::Kind::kDiskImage:
            if (!rest.empty()) throw SourceError("not a directory");
            return std::move(content.image);
        default:
            throw SourceError(kPlaceChanged);
    }
}

}  // namespace

std::shared_ptr<const IssueSource> open_place_beneath(int root, const std::string& shown,
                                                      const std::string& place, FoundAs found) {
    const std::vector<std::string_view> steps = place_steps(place);
    UniqueFd here;  // the folder reached, beneath `root`
    for (std::size_t k = 0; k < steps.size(); ++k) {
        const std::string step(steps[k]);
        UniqueFd look(::openat(here ? here.get() : root, step.c_str(),
                               O_PATH | O_NOFOLLOW | O_CLOEXEC));
        struct stat status {};
        if (!look) throw SourceError(place_opening_failed(errno));
        if (::fstat(look.get(), &status) != 0) throw SourceError(errno_words(errno));
        if (S_ISDIR(status.st_mode)) {
            here = std::move(look);
            continue;
        }
        // The file the place lies in: the issue itself, or the archive the rest runs through.
        if (found == FoundAs::kFolder) throw SourceError(kPlaceChanged);
        std::string file_place;
        for (std::size_t j = 0; j <= k; ++j) file_place = joined_place(file_place, steps[j]);
        std::string rest;
        for (std::size_t j = k + 1; j < steps.size(); ++j) rest = joined_place(rest, steps[j]);
        const UniqueFd file = open_shelf_file(root, file_place, S_ISLNK(status.st_mode));
        return issue_in_file(file.get(), rest);
    }
    // A folder issue, its names starting with "." not there.
    if (found == FoundAs::kFile) throw SourceError(kPlaceChanged);
    UniqueFd opened(::openat(here ? here.get() : root, ".",
                             O_RDONLY | O_DIRECTORY | O_NONBLOCK | O_CLOEXEC));
    if (!opened) throw SourceError(errno_words(errno));
    auto issue = std::make_shared<DirectorySource>(std::move(opened), joined_place(shown, place),
                                                   DirectorySource::Hidden::kLeftOut);
    if (!holds_index(*issue)) throw SourceError(kPlaceChanged);
    return issue;
}

PlaceOpener places_of(const std::string& shelf_path) {
    struct stat status {};
    if (look_at_host_path(shelf_path, status) == 0 && S_ISDIR(status.st_mode)) {
        int error = 0;
        UniqueFd opened = open_host_path(shelf_path, O_RDONLY | O_DIRECTORY, error);
        if (opened) {
            const auto root = std::make_shared<const UniqueFd>(std::move(opened));
            return [root, shelf_path](const std::string& place) {
                return open_place_beneath(root->get(), shelf_path, place, FoundAs::kEither);
            };
        }
    }
    return [shelf_path](const std::string& place) { return open_place(shelf_path, place); };
}

}  // namespace vortlen
