#include "shelf/shelf_search.h"

#include <algorithm>

#include "shelf/shelf_walk.h"

namespace vortlen {

namespace {

// An issue's first lines are held as it is searched, at most this many; as many are read again
// about a line asked for that is no longer held.
constexpr std::size_t kLinesAtOnce = 2048;

// Thrown by a sink that has the lines it needs, to end a search of one issue early.
struct EnoughLines {};

}  // namespace

// One issue searched, waiting for the issues before it.
struct ShelfSearch::IssueOutcome {
    std::size_t count = 0;  // the lines found
    HeldLines first;        // the first of them
    std::vector<ShelfProblem> problems;
};

ShelfSearch::ShelfSearch(std::shared_ptr<const Shelf> shelf, TextQuery query,
                         std::function<void()> on_progress, unsigned workers,
                         std::size_t held_bytes)
    : shelf_(std::move(shelf)),
      query_(std::move(query)),
      on_progress_(std::move(on_progress)),
      most_held_bytes_(held_bytes) {
    const std::size_t issues = shelf_->issues().size();
    outcomes_.resize(issues);
    ends_.reserve(issues);
    if (issues == 0 || query_.empty()) {
        finished_ = true;
        return;
    }
    const unsigned asked = workers == 0 ? processors_available() : workers;
    pool_ =
        std::make_unique<WorkerPool>(static_cast<unsigned>(std::min<std::size_t>(asked, issues)));
    window_ = 4 * std::max(2u, pool_->workers());
    // One task an issue, each taking the next issue in order.
    for (std::size_t k = 0; k < issues; ++k) pool_->submit([this] { work(); }, {});
    pool_->close();
    // A pool without workers (the web page's build, which has no threads, or a thread limit)
    // runs the issues on the thread that waits for them, which keeps answering between them.
}

ShelfSearch::~ShelfSearch() {
    cancel();
    pool_.reset();
}

void ShelfSearch::work() {
    std::size_t k = 0;
    {
        std::unique_lock lock(mutex_);
        if (cancelled_ || next_issue_ == outcomes_.size()) return;
        k = next_issue_++;
        // No further ahead of the first issue not yet done than the window: what is held waiting
        // stays bounded. The tasks are taken in order, so that issue is being searched already.
        changed_.wait(lock, [&] { return cancelled_ || k < next_to_publish_ + window_; });
        if (k >= next_to_publish_ + window_) {
            // Cancelled while waiting: nothing of it is searched, and the issues before it end.
            outcomes_[k] = std::make_unique<IssueOutcome>();
            publish_ready();
            changed_.notify_all();
            return;
        }
    }
    auto outcome = std::make_unique<IssueOutcome>();
    const std::string& place = shelf_->issues()[k].place;
    try {
        const std::shared_ptr<const IssueSource> issue = shelf_->open_issue(k);
        // Its files read within what one file found on a shelf may cost.
        FileBudget reads;
        const ScannedIssue scanned = scan_issue(
            *issue, &query_,
            [&](const FoundLine& line) {
                if (outcome->count++ < kLinesAtOnce) outcome->first.add(line);
            },
            &reads);
        for (const std::string& what : scanned.unreadable) {
            outcome->problems.push_back({place, what});
        }
    } catch (...) {
        // Whatever one issue does (a damaged file, memory run out) is that issue's problem.
        outcome = std::make_unique<IssueOutcome>();
        outcome->problems.push_back({place, current_exception_words()});
    }
    {
        const std::lock_guard lock(mutex_);
        outcomes_[k] = std::move(outcome);
        publish_ready();
    }
    changed_.notify_all();
    if (on_progress_) on_progress_();
}

// With the lock held: the outcomes that now follow on from what is known become known.
void ShelfSearch::publish_ready() {
    while (next_to_publish_ < outcomes_.size() && outcomes_[next_to_publish_]) {
        IssueOutcome& outcome = *outcomes_[next_to_publish_];
        ends_.push_back((ends_.empty() ? 0 : ends_.back()) + outcome.count);
        std::move(outcome.problems.begin(), outcome.problems.end(), std::back_inserter(problems_));
        // Held while there is room; else read again when asked for.
        if (outcome.first.size() > 0 && held_bytes_ + outcome.first.bytes() <= most_held_bytes_) {
            held_bytes_ += outcome.first.bytes();
            held_.push_back({next_to_publish_, 0, std::move(outcome.first)});
        }
        outcomes_[next_to_publish_].reset();
        ++next_to_publish_;
    }
    if (next_to_publish_ == outcomes_.size()) finished_ = true;
    if (cancelled_ && next_to_publish_ >= next_issue_) finished_ = true;
}

std::size_t ShelfSearch::known() const {
    const std::lock_guard lock(mutex_);
    return ends_.empty() ? 0 : ends_.back();
}

bool ShelfSearch::finished() const {
    const std::lock_guard lock(mutex_);
    return finished_;
}

std::size_t ShelfSearch::wait_for(std::size_t count) const {
    std::unique_lock lock(mutex_);
    const auto known = [&] { return ends_.empty() ? 0 : ends_.back(); };
    const auto enough = [&] { return finished_ || known() >= count; };
    while (!enough()) {
        // A pool without workers leaves the issues to the thread that waits for them.
        if (pool_ && pool_->workers() == 0) {
            lock.unlock();
            const bool ran = pool_->run_one();
            lock.lock();
            if (ran) continue;
        }
        changed_.wait(lock, enough);
    }
    return known();
}

std::size_t ShelfSearch::wait_for(std::size_t count, std::chrono::milliseconds timeout) const {
    std::unique_lock lock(mutex_);
    const auto known = [&] { return ends_.empty() ? 0 : ends_.back(); };
    const auto enough = [&] { return finished_ || known() >= count; };
    if (pool_ && pool_->workers() == 0) {
        // Nothing searches meanwhile: this thread searches the next issue, one at a time, so
        // that its caller looks outside after each.
        if (!enough()) {
            lock.unlock();
            pool_->run_one();
            lock.lock();
        }
        return known();
    }
    changed_.wait_for(lock, timeout, enough);
    return known();
}

HeldLines ShelfSearch::search_again(std::size_t issue, std::size_t from, std::size_t most) const {
    HeldLines lines;
    std::size_t seen = 0;
    try {
        const std::shared_ptr<const IssueSource> source = shelf_->open_issue(issue);
        scan_issue(*source, &query_, [&](const FoundLine& line) {
            if (seen++ < from) return;
            lines.add(line);
            if (lines.size() == most) throw EnoughLines{};
        });
    } catch (const EnoughLines&) {
    } catch (...) {
        // The issue can no longer be read: its lines are no longer there.
    }
    return lines;
}

void ShelfSearch::keep(Held held) const {
    held_bytes_ += held.lines.bytes();
    held_.push_front(std::move(held));
    while (held_bytes_ > most_held_bytes_ && held_.size() > 1) {
        held_bytes_ -= held_.back().lines.bytes();
        held_.pop_back();
    }
}

FoundLine ShelfSearch::result(std::size_t k) const {
    std::size_t issue = 0;
    std::size_t at = 0;
    FoundLine line;
    {
        const std::lock_guard lock(mutex_);
        issue = static_cast<std::size_t>(std::upper_bound(ends_.begin(), ends_.end(), k) -
                                         ends_.begin());
        if (issue == ends_.size()) return line;
        at = k - (issue == 0 ? 0 : ends_[issue - 1]);
        line.issue = issue;
        for (auto it = held_.begin(); it != held_.end(); ++it) {
            if (it->issue != issue || at < it->first || at >= it->first + it->lines.size()) {
                continue;
            }
            it->lines.get(at - it->first, line);
            held_.splice(held_.begin(), held_, it);
            return line;
        }
    }
    // Read again: the line, the lines before it that a page back needs, and those after.
    const std::size_t from = at >= kLinesAtOnce / 2 ? at - kLinesAtOnce / 2 : 0;
    HeldLines again = search_again(issue, from, kLinesAtOnce);
    if (at - from < again.size()) again.get(at - from, line);
    const std::lock_guard lock(mutex_);
    keep({issue, from, std::move(again)});
    return line;
}

std::size_t ShelfSearch::issue_of(std::size_t k) const {
    const std::lock_guard lock(mutex_);
    return static_cast<std::size_t>(std::upper_bound(ends_.begin(), ends_.end(), k) -
                                    ends_.begin());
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
    // The issues not yet begun are never begun.
    if (pool_) pool_->stop();
    changed_.notify_all();
    if (now_finished && on_progress_) on_progress_();
}

std::vector<ShelfProblem> ShelfSearch::problems() const {
    const std::lock_guard lock(mutex_);
    return problems_;
}

std::size_t ShelfSearch::held_bytes() const {
    const std::lock_guard lock(mutex_);
    return held_bytes_;
}

}  // namespace vortlen
