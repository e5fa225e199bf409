// The walk's outcomes handed on in the walk's order as soon as every earlier one is in, whatever
// order the workers end them in: a reorder window over the places. The walk finds its things in
// the order of the shelf (a folder's entries in natural order, and the places within one file
// all within that file's block of the order), so each outcome can be handed on whole, once, and
// then let go. A task may begin only within `window` of the first outcome not yet handed on,
// and, beyond the first few, only while the outcomes waiting hold less than `bytes`, so that what
// waits is bounded whatever the shelf holds. Until the first outcome is handed on, only the first
// `first` things may begin: with one, the first lines wait on nothing else for the processors.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <exception>
#include <functional>
#include <mutex>
#include <vector>

#include "shelf/shelf_walk.h"

namespace vortlen {

class WalkOrder {
public:
    // Receives each outcome in order, one at a time, on the thread that completed the run of
    // outcomes it ends; the outcome is let go after.
    using Ready = std::function<void(TaskOutcome&)>;

    WalkOrder(Ready ready, std::size_t window, std::size_t bytes, std::size_t first = SIZE_MAX)
        : ready_(std::move(ready)), window_(window), bytes_(bytes), first_(first) {}

    // Another thing found, the next in order: its number.
    std::size_t add();
    // Blocks while `k` lies `window` or more ahead of the first outcome not yet handed on, or
    // more than a few ahead while the outcomes waiting hold `bytes` or more.
    void wait_turn(std::size_t k);
    // Outcome `k` is in (it stays where it is until handed on): hands on every outcome now in
    // order.
    void done(std::size_t k, TaskOutcome& outcome);
    // Rethrows what `ready` threw, once the walk has ended.
    void rethrow() const;

    // The most outcomes that were in at once, waiting for an earlier one, and the most bytes
    // they held.
    std::size_t most_waiting() const;
    std::size_t most_waiting_bytes() const;

private:
    // Always this many may begin, whatever the bytes waiting.
    static constexpr std::size_t kAlways = 16;

    Ready ready_;
    std::size_t window_;
    std::size_t bytes_;
    std::size_t first_;
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<TaskOutcome*> in_;  // for each thing found, its outcome once in, until handed on
    std::size_t next_ = 0;          // the first not yet handed on
    std::size_t waiting_ = 0;
    std::size_t most_waiting_ = 0;
    std::vector<std::size_t> sizes_;  // for each outcome in, the bytes it holds
    std::size_t waiting_bytes_ = 0;
    std::size_t most_waiting_bytes_ = 0;
    bool handing_on_ = false;
    std::exception_ptr failed_;
};

// Runs things 0 to `count` - 1 side by side on the pool, thing k by `run(k, outcome)` (which
// makes what it throws its outcome's problem), each outcome handed on to `order` as soon as its
// turn comes where `order` is given, and let go. Returns once every thing has ended: the outcomes
// in order, where no `order` took them.
std::deque<TaskOutcome> run_in_order(std::size_t count,
                                     const std::function<void(std::size_t, TaskOutcome&)>& run,
                                     WalkOrder* order);

}  // namespace vortlen
