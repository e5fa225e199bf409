#include "shelf/walk_order.h"

#include "shelf/worker_pool.h"

namespace vortlen {

namespace {

// The bytes an outcome holds waiting: the text or the lines of what its issues found.
std::size_t held_by(const TaskOutcome& outcome) {
    std::size_t bytes = 0;
    for (const WalkedIssue& issue : outcome.issues) bytes += issue.text.size() + issue.found.bytes();
    return bytes;
}

}  // namespace

std::size_t WalkOrder::add() {
    const std::lock_guard lock(mutex_);
    in_.push_back(nullptr);
    sizes_.push_back(0);
    return in_.size() - 1;
}

void WalkOrder::wait_turn(std::size_t k) {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] {
        if (next_ == 0 && k >= first_) return false;
        return k < next_ + kAlways || (k < next_ + window_ && waiting_bytes_ < bytes_);
    });
}

void WalkOrder::done(std::size_t k, TaskOutcome& outcome) {
    const std::size_t size = held_by(outcome);
    std::unique_lock lock(mutex_);
    in_.at(k) = &outcome;
    sizes_[k] = size;
    ++waiting_;
    waiting_bytes_ += size;
    most_waiting_ = std::max(most_waiting_, waiting_);
    most_waiting_bytes_ = std::max(most_waiting_bytes_, waiting_bytes_);
    // One thread hands on at a time; another's outcome that comes meanwhile is handed on by it.
    if (handing_on_) return;
    handing_on_ = true;
    while (next_ < in_.size() && in_[next_] != nullptr) {
        TaskOutcome* const ready = in_[next_];
        lock.unlock();
        try {
            if (!failed_) ready_(*ready);
        } catch (...) {
            failed_ = std::current_exception();
        }
        *ready = TaskOutcome{};
        lock.lock();
        in_[next_] = nullptr;
        waiting_bytes_ -= sizes_[next_];
        ++next_;
        --waiting_;
        changed_.notify_all();
    }
    handing_on_ = false;
}

void WalkOrder::rethrow() const {
    const std::lock_guard lock(mutex_);
    if (failed_) std::rethrow_exception(failed_);
}

std::size_t WalkOrder::most_waiting() const {
    const std::lock_guard lock(mutex_);
    return most_waiting_;
}

std::size_t WalkOrder::most_waiting_bytes() const {
    const std::lock_guard lock(mutex_);
    return most_waiting_bytes_;
}

std::deque<TaskOutcome> run_in_order(std::size_t count,
                                     const std::function<void(std::size_t, TaskOutcome&)>& run,
                                     WalkOrder* order) {
    std::deque<TaskOutcome> outcomes(count);
    {
        WorkerPool pool;  // its workers end before what they use goes
        for (std::size_t k = 0; k < count; ++k) {
            if (order != nullptr) order->add();
            pool.submit(
                [&, k] {
                    if (order != nullptr) order->wait_turn(k);
                    run(k, outcomes[k]);
                    if (order != nullptr) order->done(k, outcomes[k]);
                },
                {});
        }
        pool.finish();
    }
    if (order != nullptr) {
        order->rethrow();
        outcomes.clear();
    }
    return outcomes;
}

}  // namespace vortlen
