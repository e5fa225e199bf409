// The budget of one walk of a shelf, counted while the files are read: the files and members
// looked at and the bytes read and expanded (the overall bounds of ShelfBounds), and the bytes
// that the files being read hold in memory at once, for every worker together.
//
// The files of the walk are numbered in the walk's order and begin in that order, several at once
// on the workers. Where the overall bound is reached the shelf is cut at the first file whose
// count, added to the counts of every file before it, goes beyond it: the same file on every run,
// whichever finished first. A file is stopped as soon as it is certain to lie beyond that cut,
// and once the run's count is beyond the bound a file begins only when every file before it has
// ended, so what a run reads past its bound is at most one file's budget for each worker.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <set>
#include <stdexcept>
#include <string>

#include "shelf/shelf.h"
#include "source/read_budget.h"

namespace vortlen {

struct TaskOutcome;

// The run's budget was spent on the files before the one being read, or with it: it and every
// later file are cut from the shelf.
class RunSpent : public std::runtime_error {
public:
    RunSpent() : std::runtime_error("the shelf's overall bound was reached") {}
};

class RunBudget {
public:
    explicit RunBudget(const ShelfBounds& bounds)
        : bounds_(bounds), max_held_(bounds.max_held_bytes) {}

    // Files of the walk's folders counted by the walk itself as it finds them (every file and
    // its size), before and besides what reading them costs.
    void add_found(std::uint64_t files, std::uint64_t bytes);
    // `bytes` held in memory for the whole run (what an archive that is the shelf keeps while it
    // is read): counted with what the files being read hold, so that they read within the rest.
    void hold_for_run(std::uint64_t bytes);

    // File `index` (from 0) begins to be read. False where the run's bound was certainly reached
    // before it: it and every later file are cut. Every file that begins ends.
    bool begin(std::size_t index);
    // File `index` has been read, or was cut: what it held is given back.
    void end(std::size_t index);
    // `bytes` expanded and `members` seen by file `index`. Waits while the files being read hold
    // more than the run allows and an older one is still being read; throws RunSpent where the
    // file certainly lies beyond the cut.
    void charge(std::size_t index, std::uint64_t bytes, std::uint64_t members);

    // What was counted, all told: files and members, bytes.
    std::uint64_t files_counted();
    std::uint64_t bytes_counted();

    // The share of file `index` in the run, as a budget for its FileBudget to charge.
    class Share final : public ReadBudget {
    public:
        Share(RunBudget& run, std::size_t index) : run_(run), index_(index) {}
        void charge(std::uint64_t bytes, std::uint64_t members) override {
            run_.charge(index_, bytes, members);
        }

    private:
        RunBudget& run_;
        std::size_t index_;
    };

private:
    struct Count {
        std::uint64_t files = 0;
        std::uint64_t bytes = 0;
    };
    struct Reading {
        Count charged;
        bool ended = false;
    };

    bool beyond(const Count& count) const {
        return count.files > bounds_.max_files || count.bytes > bounds_.max_bytes;
    }
    // What is certainly counted before file `index` and with it: the files found, every file that
    // ended before the first still being read, and its own count so far.
    Count at_least_through(const Reading& reading) const;

    const ShelfBounds bounds_;
    const std::uint64_t max_held_;
    std::mutex mutex_;
    std::condition_variable changed_;
    Count found_;                        // by the walk of the folders
    Count settled_;                      // of the files before `first_open_`, all ended
    Count all_;                          // of every file begun
    std::map<std::size_t, Reading> open_;  // files begun since `first_open_`
    std::set<std::size_t> reading_;      // files begun and not ended
    std::size_t first_open_ = 0;         // every file before it has ended
    std::uint64_t held_ = 0;             // expanded by the files being read, and held for the run
};

// Reads file `index` of `run`, found on the shelf at `place`, by `read`, within a budget of its
// own (the bounds' for one file with everything in it) that charges its share of the run's: a
// file that spends its budget is a problem, whatever it found; one the run's bound cuts is cut
// (`outcome.cut`); one that runs out of memory gives back what it held and is named so. What
// reading it cost is set in `outcome`.
void read_within_budget(RunBudget& run, std::size_t index, const std::string& place,
                        const ShelfBounds& bounds, TaskOutcome& outcome,
                        const std::function<void(FileBudget&)>& read);

}  // namespace vortlen
