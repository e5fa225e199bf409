#include "shelf/shelf.h"

#include <map>
#include <optional>

#include "shelf/issue_scan.h"
#include "shelf/shelf_walk.h"
#include "source/source_error.h"

namespace vortlen {

struct ShelfMaker {
    static std::shared_ptr<Shelf> make() { return std::shared_ptr<Shelf>(new Shelf()); }
    static Shelf& of(const std::shared_ptr<Shelf>& shelf) { return *shelf; }
};

std::shared_ptr<const Shelf> shelf_of_walk(const std::string& path, const WalkOutcome& walk,
                                           std::vector<std::size_t>* kept, PlaceOpener open_place) {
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
            read = issue_contents(*open_place(place));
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
    shelf.open_place_ = std::move(open_place);
    return made;
}

std::shared_ptr<const Shelf> Shelf::of_one_issue(std::string place,
                                                 std::shared_ptr<const IssueSource> issue) {
    std::shared_ptr<Shelf> made = ShelfMaker::make();
    made->path_ = place;
    // As the walk would title it; an INDEX.DOC that cannot be read leaves no title, and the
    // search over the issue names why.
    std::string title;
    try {
        title = issue_title(*issue);
    } catch (const SourceError&) {
    }
    made->issues_.push_back({std::move(place), std::move(title), {}});
    made->only_issue_ = std::move(issue);
    return made;
}

std::shared_ptr<const IssueSource> Shelf::open_issue(std::size_t k) const {
    if (only_issue_) return only_issue_;
    return open_place_(issues_.at(k).place);
}

std::string not_one_issue(std::size_t issues) {
    return "a shelf of " + std::to_string(issues) + (issues == 1 ? " issue" : " issues") +
           ", not one issue";
}

}  // namespace vortlen
