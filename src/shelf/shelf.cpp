#include "shelf/shelf.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <map>
#include <optional>

#include "shelf/shelf_open.h"
#include "source/archive/archive_members.h"
#include "source/directory_source.h"
#include "source/disk/disk_image.h"
#include "source/errno_words.h"
#include "source/issue_members.h"
#include "source/open/open_issue.h"
#include "source/source_error.h"
#include "source/unique_fd.h"

namespace vortlen {

using File = MemoryIssueSource::File;

struct ShelfMaker {
    static std::shared_ptr<Shelf> make() { return std::shared_ptr<Shelf>(new Shelf()); }
    static Shelf& of(const std::shared_ptr<Shelf>& shelf) { return *shelf; }
};

namespace {

constexpr const char* kNoKind = "not a directory, archive or TRS-80 disk image";

std::string joined_path(const std::string& path, const std::string& place) {
    if (path.empty() || path.back() == '/') return path + place;
    return path + "/" + place;
}

PathOpening one_issue(std::shared_ptr<const IssueSource> issue) {
    PathOpening opening;
    opening.issue = std::move(issue);
    return opening;
}

// An archive's members (or a folder's within one): one issue by the rule of a single archive,
// else a shelf where issues are found beneath, else the issue the rule gives at last.
PathOpening open_members(std::vector<File> members, const ShelfBounds& bounds,
                         const WalkSearch* search) {
    const MembersIssue found = find_issue_in_members(members);
    if (found.kind != MembersIssue::Kind::kSeveralFolders &&
        found.kind != MembersIssue::Kind::kNone) {
        return one_issue(issue_from_members(std::move(members)));
    }
    PathOpening opening;
    opening.walk = walk_members(members, bounds, search);
    if (opening.walk.issues.empty()) opening.issue = issue_from_members(std::move(members));
    return opening;
}

PathOpening open_inside(std::vector<File> members, const std::string& rest,
                        const ShelfBounds& bounds, const WalkSearch* search);

PathOpening open_member(File& member, const ShelfBounds& bounds, const WalkSearch* search) {
    if (looks_like_archive(member.bytes)) {
        return open_members(visible_members(members_of_bytes(member.bytes)), bounds, search);
    }
    if (looks_like_disk_image(member.bytes)) {
        return one_issue(open_disk_image(std::move(member.bytes)));
    }
    throw SourceError(kNoKind);
}

// `rest`, a path within the archive whose members these are: a member, a member of an archive
// within it, or a folder.
PathOpening open_inside(std::vector<File> members, const std::string& rest,
                        const ShelfBounds& bounds, const WalkSearch* search) {
    members = visible_members(std::move(members));
    for (File& member : members) {
        if (member.name == rest) return open_member(member, bounds, search);
    }
    for (std::size_t slash = rest.find('/'); slash != std::string::npos;
         slash = rest.find('/', slash + 1)) {
        const std::string_view head(rest.data(), slash);
        for (File& member : members) {
            if (member.name != head) continue;
            if (!looks_like_archive(member.bytes)) throw SourceError("not a directory");
            return open_inside(members_of_bytes(member.bytes), rest.substr(slash + 1), bounds,
                               search);
        }
    }
    const std::string prefix = rest + "/";
    std::vector<File> folder;
    for (File& member : members) {
        if (!member.name.starts_with(prefix)) continue;
        folder.push_back({member.name.substr(prefix.size()), std::move(member.bytes)});
    }
    if (folder.empty()) throw SourceError("no such file or directory");
    return open_members(std::move(folder), bounds, search);
}

std::vector<File> members_of_file(const std::string& path) {
    const UniqueFd file(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (!file) throw SourceError(errno_words(errno));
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
        if (::stat(head.c_str(), &status) != 0 || S_ISDIR(status.st_mode)) continue;
        if (!S_ISREG(status.st_mode)) break;
        std::string rest = path.substr(slash + 1);
        while (!rest.empty() && rest.back() == '/') rest.pop_back();
        if (rest.empty()) break;
        return open_inside(members_of_file(head), rest, bounds, search);
    }
    throw SourceError(errno_words(missing));
}

}  // namespace

PathOpening open_path_walking(const std::string& path, const ShelfBounds& bounds,
                              const WalkSearch* search, bool beneath_shelf) {
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0) {
        const int missing = errno;
        if (missing != ENOENT && missing != ENOTDIR) throw SourceError(errno_words(missing));
        return open_through_archive(path, missing, bounds, search);
    }
    if (S_ISDIR(status.st_mode)) {
        auto folder = std::make_shared<DirectorySource>(path);
        if (holds_index(*folder)) return one_issue(std::move(folder));
        PathOpening opening;
        opening.walk = walk_folder(path, bounds, search);
        if (opening.walk.issues.empty()) opening.issue = std::move(folder);
        return opening;
    }
    if (!S_ISREG(status.st_mode)) throw SourceError(kNoKind);
    const UniqueFd file(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (!file) throw SourceError(errno_words(errno));
    IssueFile content = read_issue_file(file.get());
    switch (content.kind) {
        case IssueFile::Kind::kArchive:
            // Beneath a shelf, the hidden members are left out before the rules look.
            if (beneath_shelf) content.members = visible_members(std::move(content.members));
            return open_members(std::move(content.members), bounds, search);
        case IssueFile::Kind::kDiskImage:
            return one_issue(std::move(content.image));
        default:
            throw SourceError(content.why_none);
    }
}

std::shared_ptr<const Shelf> shelf_of_walk(const std::string& path, const WalkOutcome& walk,
                                           std::vector<std::size_t>* kept) {
    std::shared_ptr<Shelf> made = ShelfMaker::make();
    Shelf& shelf = ShelfMaker::of(made);
    shelf.path_ = path;
    shelf.problems_ = walk.problems;
    shelf.cut_short_ = walk.cut_short;
    // Candidates for copies share a digest; they are copies only when byte for byte the same.
    std::multimap<std::uint64_t, std::size_t> by_digest;  // digest -> issue of the shelf
    std::map<std::size_t, std::optional<std::vector<std::optional<std::vector<std::uint8_t>>>>>
        contents;
    const auto contents_of = [&](const std::string& place) {
        std::optional<std::vector<std::optional<std::vector<std::uint8_t>>>> read;
        try {
            read = issue_contents(*open_place(path, place));
        } catch (const SourceError&) {
        }
        return read;
    };
    for (std::size_t k = 0; k < walk.issues.size(); ++k) {
        const WalkedIssue& issue = walk.issues[k];
        bool copy = false;
        const auto [first, last] = by_digest.equal_range(issue.scan.digest);
        for (auto it = first; it != last && !copy; ++it) {
            auto& kept_contents = contents[it->second];
            if (!kept_contents) kept_contents = contents_of(shelf.issues_[it->second].place);
            const auto these = contents_of(issue.place);
            if (kept_contents && these && *kept_contents == *these) {
                shelf.issues_[it->second].copies.push_back(issue.place);
                copy = true;
            }
        }
        if (copy) continue;
        by_digest.emplace(issue.scan.digest, shelf.issues_.size());
        shelf.issues_.push_back({issue.place, issue.scan.title, {}});
        if (kept != nullptr) kept->push_back(k);
    }
    return made;
}

std::shared_ptr<const Shelf> Shelf::of_one_issue(std::string place,
                                                 std::shared_ptr<const IssueSource> issue) {
    std::shared_ptr<Shelf> made = ShelfMaker::make();
    made->path_ = place;
    made->issues_.push_back({std::move(place), {}, {}});
    made->only_issue_ = std::move(issue);
    return made;
}

std::shared_ptr<const IssueSource> Shelf::open_issue(std::size_t k) const {
    if (only_issue_) return only_issue_;
    return open_place(path_, issues_.at(k).place);
}

OpenedPath open_path(const std::string& path, const ShelfBounds& bounds) {
    PathOpening opening = open_path_walking(path, bounds, nullptr, false);
    OpenedPath opened;
    if (opening.issue) {
        opened.issue = std::move(opening.issue);
    } else {
        opened.shelf = shelf_of_walk(path, opening.walk, nullptr);
    }
    return opened;
}

namespace {

// The issue at `path`, beneath a shelf where `beneath_shelf`.
std::shared_ptr<const IssueSource> one_issue_at(const std::string& path, bool beneath_shelf) {
    PathOpening opening = open_path_walking(path, ShelfBounds{}, nullptr, beneath_shelf);
    if (!opening.issue) {
        const std::size_t count = opening.walk.issues.size();
        throw SourceError("a shelf of " + std::to_string(count) +
                          (count == 1 ? " issue" : " issues") + ", not one issue");
    }
    return std::move(opening.issue);
}

}  // namespace

std::shared_ptr<const IssueSource> open_one_issue(const std::string& path) {
    return one_issue_at(path, false);
}

std::shared_ptr<const IssueSource> open_place(const std::string& shelf_path,
                                              const std::string& place) {
    return one_issue_at(joined_path(shelf_path, place), true);
}

}  // namespace vortlen
