#include "shelf/run_budget.h"

#include <new>

#include "shelf/shelf_walk.h"

namespace vortlen {

namespace {

void add(std::uint64_t& to, std::uint64_t more) {
    to = more > UINT64_MAX - to ? UINT64_MAX : to + more;
}

}  // namespace

RunBudget::Count RunBudget::at_least_through(const Reading& reading) const {
    Count count = found_;
    add(count.files, settled_.files);
    add(count.bytes, settled_.bytes);
    add(count.files, reading.charged.files);
    add(count.bytes, reading.charged.bytes);
    return count;
}

void RunBudget::add_found(std::uint64_t files, std::uint64_t bytes) {
    const std::lock_guard lock(mutex_);
    add(found_.files, files);
    add(found_.bytes, bytes);
}

void RunBudget::hold_for_run(std::uint64_t bytes) {
    const std::lock_guard lock(mutex_);
    add(held_, bytes);
}

std::uint64_t RunBudget::files_counted() {
    const std::lock_guard lock(mutex_);
    std::uint64_t files = found_.files;
    add(files, all_.files);
    return files;
}

std::uint64_t RunBudget::bytes_counted() {
    const std::lock_guard lock(mutex_);
    std::uint64_t bytes = found_.bytes;
    add(bytes, all_.bytes);
    return bytes;
}

bool RunBudget::begin(std::size_t index) {
    std::unique_lock lock(mutex_);
    Reading& reading = open_[index];
    reading_.insert(index);
    Count all = found_;
    add(all.files, all_.files);
    add(all.bytes, all_.bytes);
    // Past the bound, whether this file lies beyond the cut is known only once every file before
    // it has ended; reading it meanwhile could be reading for nothing.
    if (beyond(all)) changed_.wait(lock, [&] { return first_open_ == index; });
    return !beyond(at_least_through(reading));
}

void RunBudget::end(std::size_t index) {
    {
        const std::lock_guard lock(mutex_);
        Reading& reading = open_[index];
        reading.ended = true;
        reading_.erase(index);
        held_ -= reading.charged.bytes;
        for (auto first = open_.find(first_open_); first != open_.end() && first->second.ended;
             first = open_.find(first_open_)) {
            add(settled_.files, first->second.charged.files);
            add(settled_.bytes, first->second.charged.bytes);
            open_.erase(first);
            ++first_open_;
        }
    }
    changed_.notify_all();
}

void RunBudget::charge(std::size_t index, std::uint64_t bytes, std::uint64_t members) {
    std::unique_lock lock(mutex_);
    Reading& reading = open_.at(index);
    // The oldest file being read never waits: it ends, and gives back what it held.
    if (bytes > 0) {
        changed_.wait(lock, [&] {
            return held_ + bytes <= max_held_ || *reading_.begin() == index;
        });
    }
    Reading after = reading;
    add(after.charged.files, members);
    add(after.charged.bytes, bytes);
    if (beyond(at_least_through(after))) throw RunSpent();
    reading = after;
    add(all_.files, members);
    add(all_.bytes, bytes);
    held_ += bytes;
}

void read_within_budget(RunBudget& run, std::size_t index, const std::string& place,
                        const ShelfBounds& bounds, TaskOutcome& outcome,
                        const std::function<void(FileBudget&)>& read) {
    struct Ending {
        RunBudget& run;
        std::size_t index;
        ~Ending() { run.end(index); }
    } const ending{run, index};
    if (!run.begin(index)) {
        outcome.cut = true;
        return;
    }
    RunBudget::Share share(run, index);
    FileBudget budget(&share, bounds.max_file_bytes, bounds.max_file_members);
    try {
        read(budget);
    } catch (const BudgetSpent& spent) {
        outcome.issues.clear();
        outcome.problems = {{place, spent.what()}};
    } catch (const RunSpent&) {
        outcome.cut = true;
    } catch (const std::bad_alloc&) {
        // What it held is given back; the walk goes on without it, and says why.
        outcome.issues.clear();
        outcome.problems = {{place, "out of memory"}};
    }
    outcome.files = budget.members();
    outcome.bytes = budget.bytes();
}

}  // namespace vortlen
