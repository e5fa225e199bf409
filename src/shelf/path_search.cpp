#include "shelf/path_search.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <deque>
#include <map>
#include <optional>

#include "shelf/held_walk.h"
#include "shelf/natural_order.h"
#include "shelf/shelf_open.h"
#include "shelf/shelf_walk.h"
#include "shelf/walk_order.h"
#include "shelf/worker_pool.h"
#include "source/folder_beneath.h"
#include "source/issue_members.h"
#include "source/source_error.h"
#include "source/unique_fd.h"

namespace vortlen {

namespace {

constexpr const char* kCutShort = "cut short: the walk reached its bound, more may lie beneath";

// The issues of the shelf as their outcomes come, in order: copies told apart from the issues
// before them, the rest handed to the sink.
class InOrder {
public:
    InOrder(const std::string& path, ResultSink& sink, const ShelfBounds& bounds)
        : open_place_(places_of(path)),
          sink_(sink),
          text_(dynamic_cast<TextSink*>(&sink)),
          bounds_(bounds) {}

    // The issues' places are opened by `open_place` (to tell copies apart).
    void open_places_by(PlaceOpener open_place) { open_place_ = std::move(open_place); }

    // The sink that makes its text on the workers, if it is one.
    const TextSink* text_sink() const { return text_; }

    void take(TaskOutcome& outcome) {
        if (cut_short_) return;
        // The same cut as the whole walk's (shelf_walk.h, gathered), in the same order.
        files_ += outcome.files;
        bytes_ += outcome.bytes;
        if (outcome.cut || files_ > bounds_.max_files || bytes_ > bounds_.max_bytes) {
            cut_short_ = true;
            return;
        }
        std::sort(outcome.issues.begin(), outcome.issues.end(),
                  [](const WalkedIssue& a, const WalkedIssue& b) {
                      return natural_less(a.place, b.place);
                  });
        for (WalkedIssue& issue : outcome.issues) {
            ++seen_;
            if (fold_copies_ && is_copy(issue)) continue;
            if (text_ != nullptr) {
                text_->write(issue.text);
                lines_ += issue.text_lines;
            } else {
                issue.found.replay(issue.place, issues_, sink_);
                lines_ += issue.found.size();
            }
            ++issues_;
            for (const std::string& what : issue.scan.unreadable) problem(issue.place, what);
        }
        std::sort(outcome.problems.begin(), outcome.problems.end(),
                  [](const ShelfProblem& a, const ShelfProblem& b) {
                      return natural_less(a.place, b.place);
                  });
        for (const ShelfProblem& found : outcome.problems) problem(found.place, found.what);
    }

    void problem(std::string_view place, std::string_view what) {
        sink_.problem(place, what);
        ++problems_;
    }

    std::size_t lines() const { return lines_; }
    // The issues come with their copies folded in already.
    void fold_no_copies() { fold_copies_ = false; }

    // True once anything was taken: an issue (a copy too), a problem, a cut.
    bool took_anything() const { return seen_ > 0 || problems_ > 0 || cut_short_; }
    bool cut_short() const { return cut_short_; }
    std::size_t problems() const { return problems_; }

private:
    using Contents = std::optional<std::vector<std::optional<std::vector<std::uint8_t>>>>;

    Contents contents_of(const std::string& place) const {
        try {
            return issue_contents(*open_place_(place));
        } catch (const SourceError&) {
            return std::nullopt;
        }
    }

    // An issue byte for byte the same as one before it (their digests equal first) is a copy.
    bool is_copy(const WalkedIssue& issue) {
        const auto [first, last] = kept_.equal_range(issue.scan.digest);
        if (first != last) {
            const Contents these = contents_of(issue.place);
            for (auto it = first; it != last; ++it) {
                if (!it->second.contents) it->second.contents = contents_of(it->second.place);
                if (these && *it->second.contents && **it->second.contents == *these) return true;
            }
        }
        kept_.emplace(issue.scan.digest, Kept{issue.place, std::nullopt});
        return false;
    }

    struct Kept {
        std::string place;
        std::optional<Contents> contents;  // read once a later issue has its digest
    };

    PlaceOpener open_place_;
    ResultSink& sink_;
    TextSink* text_;
    const ShelfBounds& bounds_;
    std::multimap<std::uint64_t, Kept> kept_;
    std::uint64_t files_ = 0;
    std::uint64_t bytes_ = 0;
    bool cut_short_ = false;
    bool fold_copies_ = true;
    std::size_t issues_ = 0;
    std::size_t seen_ = 0;
    std::size_t lines_ = 0;
    std::size_t problems_ = 0;
};

// One issue: its lines go to the sink as they are found.
void search_one_issue(const std::string& path, const IssueSource& issue, const TextQuery& query,
                      ResultSink& sink, InOrder& in_order, PathSearch& outcome) {
    ScannedIssue scanned;
    // Its files read within what one file found on a shelf may cost (a folder's index may name
    // many large files).
    FileBudget reads;
    try {
        scanned = scan_issue(
            issue, &query,
            [&](const FoundLine& line) {
                sink.found(path, line);
                ++outcome.lines;
            },
            &reads);
    } catch (const SourceError& error) {
        in_order.problem(path, error.what());
    } catch (const BudgetSpent& spent) {
        in_order.problem(path, spent.what());
    }
    for (const std::string& what : scanned.unreadable) in_order.problem(path, what);
}

// The issues of a shelf already walked (its copies folded in), searched side by side on the
// pool, each handed on as soon as every issue before it is done.
void search_shelf(const Shelf& shelf, const WalkSearch& search, InOrder& in_order) {
    WalkOrder order([&](TaskOutcome& outcome) { in_order.take(outcome); }, search.window,
                    search.window_bytes, search.first);
    run_in_order(
        shelf.issues().size(),
        [&](std::size_t k, TaskOutcome& outcome) {
            WalkedIssue issue;
            issue.place = shelf.issues()[k].place;
            try {
                const std::shared_ptr<const IssueSource> source = shelf.open_issue(k);
                FileBudget reads;
                issue.scan = scan_issue(
                    *source, search.query,
                    [&](const FoundLine& line) { keep_found(search, issue, line); }, &reads);
                outcome.issues.push_back(std::move(issue));
            } catch (...) {
                outcome.problems.push_back({issue.place, current_exception_words()});
            }
        },
        &order);
}

}  // namespace

PathSearch search_path(const std::string& path, const TextQuery& query, ResultSink& sink,
                       const ShelfBounds& bounds) {
    InOrder in_order(path, sink, bounds);
    WalkSearch search;
    search.query = &query;
    search.text = in_order.text_sink();
    PathSearch outcome;
    // What a walk handing each thing on in order as soon as it is searched leaves to be said:
    // the one issue a walk that found nothing leaves, a cut.
    const auto streamed = [&](bool cut_short, const std::function<std::shared_ptr<const IssueSource>()>& alone) {
        outcome.most_waiting = search.most_waiting;
        outcome.most_waiting_bytes = search.most_waiting_bytes;
        if (!in_order.took_anything()) {
            if (const std::shared_ptr<const IssueSource> issue = alone()) {
                search_one_issue(path, *issue, query, sink, in_order, outcome);
                outcome.problems = in_order.problems();
                return outcome;
            }
        }
        if (in_order.cut_short() || cut_short) in_order.problem(path, kCutShort);
        outcome.lines = in_order.lines();
        outcome.problems = in_order.problems();
        return outcome;
    };
    search.in_order = [&](TaskOutcome& found) { in_order.take(found); };
    struct stat status {};
    const bool found = look_at_host_path(path, status) == 0;
    if (found && S_ISREG(status.st_mode)) {
        std::shared_ptr<const HeldZip> held;
        int error = 0;
        if (const UniqueFd file = open_host_path(path, O_RDONLY | O_NONBLOCK | O_NOCTTY, error);
            file) {
            held = held_zip_shelf(file.get());
        }
        if (held) {
            // A shelf that is one ZIP: walked and searched on the pool as a folder is.
            in_order.open_places_by(places_in_held_zip(held));
            const WalkOutcome walk = walk_held_zip(*held, bounds, &search);
            return streamed(walk.cut_short, [&]() -> std::shared_ptr<const IssueSource> {
                return issue_from_members(all_members(*held));
            });
        }
    }
    if (!found || !S_ISDIR(status.st_mode)) {
        // An archive read whole, an image, a path through archives: opened first (an archive's
        // members held in memory), then its issues searched side by side.
        const OpenedPath opened = open_path(path, bounds);
        if (opened.issue) {
            search_one_issue(path, *opened.issue, query, sink, in_order, outcome);
        } else {
            const Shelf& shelf = *opened.shelf;
            for (const ShelfProblem& problem : shelf.problems()) {
                in_order.problem(problem.place, problem.what);
            }
            in_order.fold_no_copies();
            search_shelf(shelf, search, in_order);
            outcome.lines = in_order.lines();
            if (shelf.cut_short()) in_order.problem(path, kCutShort);
        }
        outcome.problems = in_order.problems();
        return outcome;
    }
    // A folder: each thing walked is handed on in order as soon as it is searched; one whose
    // walk found nothing is the one issue it was.
    PathOpening opening = open_path_walking(path, bounds, &search, false);
    return streamed(opening.walk.cut_short, [&] { return opening.issue; });
}

}  // namespace vortlen
