#include "shelf/shelf_search.h"

#include <algorithm>

#include "console/errors.h"
#include "shelf/shelf_walk.h"
#include "source/source_error.h"

namespace vortlen {

namespace {

// The web page's build has one thread: its search runs to its end before the constructor returns.
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
constexpr bool kThreads = false;
#else
constexpr bool kThreads = true;
#endif

// The threads for `issues`: as asked (0: as many as a walk runs on), no more than the issues.
unsigned threads_for(unsigned asked, std::size_t issues) {
    const unsigned workers = asked == 0 ? worker_count() : asked;
    return static_cast<unsigned>(std::max<std::size_t>(1, std::min<std::size_t>(workers, issues)));
}

}  // namespace

// One issue searched, waiting for the issues before it.
struct ShelfSearch::IssueOutcome {
    std::vector<ShelfResult> results;
    std::vector<ShelfProblem> problems;
};

ShelfSearch::ShelfSearch(std::shared_ptr<const Shelf> shelf, TextQuery query,
                         std::function<void()> on_progress, unsigned workers)
    : shelf_(std::move(shelf)), query_(std::move(query)), on_progress_(std::move(on_progress)) {
    const std::size_t issues = shelf_->issues().size();
    outcomes_.resize(issues);
    if (issues == 0 || query_.empty()) {
        finished_ = true;
        return;
    }
    if (!kThreads) {
        work();
        return;
    }
    const unsigned count = threads_for(workers, issues);
    for (unsigned w = 0; w < count; ++w) workers_.emplace_back([this] { work(); });
}

ShelfSearch::~ShelfSearch() {
    cancel();
    for (std::thread& worker : workers_) worker.join();
}

void ShelfSearch::work() {
    for (;;) {
        std::size_t k = 0;
        {
            const std::lock_guard lock(mutex_);
            if (cancelled_ || next_issue_ == outcomes_.size()) return;
            k = next_issue_++;
        }
        auto outcome = std::make_unique<IssueOutcome>();
        const std::string& place = shelf_->issues()[k].place;
        try {
            const std::shared_ptr<const IssueSource> issue = shelf_->open_issue(k);
            const ScannedIssue scanned = scan_issue(*issue, &query_, [&](const FoundLine& line) {
                ShelfResult result;
                result.issue = k;
                result.place = place;
                result.name = line.name;
                result.is_index = line.is_index;
                result.file = line.file;
                result.line = line.line;
                result.text = line.text;
                result.hits.assign(line.hits.begin(), line.hits.end());
                result.hit_columns.assign(line.columns.begin(), line.columns.end());
                outcome->results.push_back(std::move(result));
            });
            for (const std::string& what : scanned.unreadable) {
                outcome->problems.push_back({place, what});
            }
        } catch (const FatalError& error) {
            outcome->problems.push_back({place, error.detail});
        } catch (const std::exception& error) {
            outcome->problems.push_back({place, error.what()});
        }
        {
            const std::lock_guard lock(mutex_);
            outcomes_[k] = std::move(outcome);
            publish_ready();
        }
        changed_.notify_all();
        if (on_progress_) on_progress_();
    }
}

// With the lock held: the outcomes that now follow on from what is known become known.
void ShelfSearch::publish_ready() {
    while (next_to_publish_ < outcomes_.size() && outcomes_[next_to_publish_]) {
        IssueOutcome& outcome = *outcomes_[next_to_publish_];
        std::move(outcome.results.begin(), outcome.results.end(), std::back_inserter(results_));
        std::move(outcome.problems.begin(), outcome.problems.end(), std::back_inserter(problems_));
        outcomes_[next_to_publish_].reset();
        ++next_to_publish_;
    }
    if (next_to_publish_ == outcomes_.size()) finished_ = true;
    if (cancelled_ && next_to_publish_ >= next_issue_) finished_ = true;
}

std::size_t ShelfSearch::known() const {
    const std::lock_guard lock(mutex_);
    return results_.size();
}

bool ShelfSearch::finished() const {
    const std::lock_guard lock(mutex_);
    return finished_;
}

std::size_t ShelfSearch::wait_for(std::size_t count) const {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return finished_ || results_.size() >= count; });
    return results_.size();
}

std::size_t ShelfSearch::wait_for(std::size_t count, std::chrono::milliseconds timeout) const {
    std::unique_lock lock(mutex_);
    changed_.wait_for(lock, timeout, [&] { return finished_ || results_.size() >= count; });
    return results_.size();
}

const ShelfResult& ShelfSearch::result(std::size_t k) const {
    const std::lock_guard lock(mutex_);
    return results_.at(k);
}

void ShelfSearch::cancel() {
    bool now_finished = false;
    {
        const std::lock_guard lock(mutex_);
        if (cancelled_ || finished_) return;
        cancelled_ = true;
        // Issues handed out but not yet searched are still published in order when they end.
        if (next_to_publish_ >= next_issue_) finished_ = true;
        now_finished = finished_;
    }
    changed_.notify_all();
    if (now_finished && on_progress_) on_progress_();
}

std::vector<ShelfProblem> ShelfSearch::problems() const {
    const std::lock_guard lock(mutex_);
    return problems_;
}

}  // namespace vortlen
