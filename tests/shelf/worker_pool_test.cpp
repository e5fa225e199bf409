// The one worker pool: its size, a task's exception as a problem, a stop, a pool inside a pool,
// and threads that cannot be started, in the pool itself, in the walk and in the search.
#include "shelf/worker_pool.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <stdexcept>
#include <string>
#include <vector>

#include "shelf/shelf_fixtures.h"
#include "shelf/shelf_open.h"
#include "shelf/shelf_search.h"
#include "shelf/shelf_walk.h"
#include "support/test_support.h"

namespace vortlen {
namespace {

namespace fs = std::filesystem;

// Lifts the thread limit a test set, however it ends.
struct ThreadLimit {
    // The limit outlasts the call that sets it, so a guard has to be declared before the pools or
    // searches it governs; it is then destroyed after them, and SIZE_MAX lifts the limit.
    explicit ThreadLimit(std::size_t starts) { limit_thread_starts(starts); }
    ~ThreadLimit() { limit_thread_starts(SIZE_MAX); }
};

TEST(WorkerPool, EveryTaskRunsOnceAndWhatOneThrowsIsItsOwnProblem) {
    // With four workers asked for, the three limits give pools of 4, 2 and 0 workers. Even with
    // none, all forty tasks must have run once finish returns.
    for (const std::size_t starts : {SIZE_MAX, std::size_t{2}, std::size_t{0}}) {
        SCOPED_TRACE(starts);
        const ThreadLimit limit(starts);
        // Sized beforehand so that each task writes just its own element and needs no lock. Both
        // vectors stand outside the pool's block and outlive it.
        std::vector<int> ran(40, 0);
        std::vector<std::string> failed(40);
        {
            WorkerPool pool(4);
            EXPECT_EQ(pool.workers(), std::min<std::size_t>(4, starts));
            for (int k = 0; k < 40; ++k) {
                pool.submit(
                    [&ran, k] {
                        // Counted before the throw, so a task that fails still shows as run once.
                        // Those with k = 3, 10, 17, 24, 31 and 38 throw, and only their slots
                        // receive a message.
                        ++ran[k];
                        if (k % 7 == 3) throw std::runtime_error("task " + std::to_string(k));
                    },
                    [&failed, k](const std::string& what) { failed[k] = what; });
            }
            pool.finish();
        }
        for (int k = 0; k < 40; ++k) {
            EXPECT_EQ(ran[k], 1) << k;
            EXPECT_EQ(failed[k], k % 7 == 3 ? "task " + std::to_string(k) : "") << k;
        }
    }
}

TEST(WorkerPool, APoolMadeOnAWorkerStartsNoThreadsAndRunsItsTasksThere) {
    WorkerPool outer(2);
    // Without a worker in the outer pool the task could not run on one, and the test would prove
    // nothing.
    ASSERT_GT(outer.workers(), 0u);
    // A value the inner pool can't report, so a task that never ran is not mistaken for a pool
    // with no workers.
    unsigned inner_workers = 99;
    int inner_ran = 0;
    outer.submit(
        [&] {
            WorkerPool inner(4);
            inner_workers = inner.workers();
            // A plain int is enough as a counter, since the inner pool has no threads of its own
            // to share it with.
            for (int k = 0; k < 5; ++k) inner.submit([&] { ++inner_ran; }, {});
            inner.finish();
        },
        {});
    outer.finish();
    EXPECT_EQ(inner_workers, 0u);
    EXPECT_EQ(inner_ran, 5);
}

TEST(WorkerPool, AStopDropsWhatHasNotBegunAndTheRunningTaskSeesIt) {
    std::mutex mutex;
    std::condition_variable changed;
    bool begun = false;
    bool saw_stop = false;
    int later_ran = 0;
    // A single worker, so the first task occupies it and the ten submitted later can't begin.
    WorkerPool pool(1);
    ASSERT_EQ(pool.workers(), 1u);
    pool.submit(
        [&] {
            std::unique_lock lock(mutex);
            begun = true;
            changed.notify_all();
            changed.wait(lock, [&] { return pool.stopping(); });
            saw_stop = true;
        },
        {});
    for (int k = 0; k < 10; ++k) pool.submit([&] { ++later_ran; }, {});
    {
        // Stopping before the first task has begun could drop it along with the others, and
        // saw_stop would stay false.
        std::unique_lock lock(mutex);
        changed.wait(lock, [&] { return begun; });
    }
    {
        // The stop is made under the mutex the task's wait uses. Without it the stop could fall
        // between the task's check of stopping() and its going to sleep, and the notification
        // would be lost.
        const std::lock_guard lock(mutex);
        pool.stop();
    }
    changed.notify_all();
    pool.finish();
    EXPECT_TRUE(saw_stop);
    EXPECT_EQ(later_ran, 0);
}

TEST(WorkerPool, APoolIsAsLargeAsTheProcessorsTheProgramMayRunOn) {
    EXPECT_GE(processors_available(), 1u);
    WorkerPool pool;
    EXPECT_EQ(pool.workers(), processors_available());
}

// A shelf of `count` issues in folders and ZIPs, the Nth with N + 1 lines holding "swap".
fs::path pool_shelf(const TempDirectory& dir, int count) {
    const fs::path shelf = dir.path() / "shelf";
    for (int k = 0; k < count; ++k) {
        std::string text;
        // Issue k gets k + 1 matching lines, so a count of results tells how many issues were
        // searched. The differing texts also keep the issues from being copies of one another.
        for (int line = 0; line <= k; ++line) text += "a swap " + std::to_string(line) + "\r";
        const Files issue = issue_files("Issue " + std::to_string(k), {{"NEWS.TXT", text}});
        if (k % 2 == 0) {
            write_folder(shelf / ("issue" + std::to_string(k)), issue);
        } else {
            write_bytes(shelf / ("issue" + std::to_string(k) + ".zip"), zip_of(issue));
        }
    }
    return shelf;
}

std::vector<std::string> places(const Shelf& shelf) {
    std::vector<std::string> places;
    for (const ShelfIssue& issue : shelf.issues()) places.push_back(issue.place);
    return places;
}

std::vector<std::string> results(const ShelfSearch& search) {
    std::vector<std::string> lines;
    // Formats only the results known so far, so a caller that wants them all must first wait until
    // the search has finished.
    for (std::size_t k = 0; k < search.known(); ++k) {
        const FoundLine result = search.result(k);
        lines.push_back(search.shelf().issues()[result.issue].place + ":" +
                        std::to_string(result.line) + ":" + result.text);
    }
    return lines;
}

TEST(WorkerPool, TheWalkAndTheSearchGoOnWithTheThreadsThatCouldBeStarted) {
    const TempDirectory dir;
    const fs::path shelf = pool_shelf(dir, 9);
    const OpenedPath whole = open_path(shelf.string());
    ASSERT_TRUE(whole.shelf);
    ShelfSearch whole_search(whole.shelf, TextQuery("swap"));
    // Nine issues with 1 to 9 matching lines give 45 results. This run has no thread limit and is
    // the standard for the limited ones below.
    ASSERT_EQ(whole_search.wait_for(SIZE_MAX), 45u);
    // None started, the first only, some: the same shelf and the same results, nothing hangs.
    for (const std::size_t starts : {0, 1, 3}) {
        SCOPED_TRACE(starts);
        const ThreadLimit limit(starts);
        const OpenedPath opened = open_path(shelf.string());
        ASSERT_TRUE(opened.shelf);
        EXPECT_EQ(places(*opened.shelf), places(*whole.shelf));
        ShelfSearch search(opened.shelf, TextQuery("swap"), {}, 4);
        // The timed wait answers too where the issues are left to the thread that waits: there
        // it searches one issue (of 1, then 2 lines), however long it may take.
        const std::size_t first = search.wait_for(SIZE_MAX, std::chrono::milliseconds(0));
        if (starts == 0) {
            EXPECT_EQ(first, 1u);
            // With no threads the waiting caller does the work, one issue a call: 1 line from the
            // first, then 1 + 2 = 3 in all. Even an hour's limit brings back no more than that.
            EXPECT_EQ(search.wait_for(SIZE_MAX, std::chrono::hours(1)), 3u);
            EXPECT_FALSE(search.finished());
        }
        EXPECT_EQ(search.wait_for(SIZE_MAX), 45u);
        EXPECT_TRUE(search.finished());
        EXPECT_EQ(results(search), results(whole_search));
    }
}

// Issues whose opening waits until the test lets it go on, counting the openings begun.
struct HeldOpener {
    std::mutex mutex;
    std::condition_variable changed;
    int begun = 0;
    bool released = false;
    std::shared_ptr<const IssueSource> issue =
        std::make_shared<MemoryIssueSource>(issue_files("Held", {{"NEWS.TXT", "swap\rswap\r"}}));

    // Waiting releases the mutex, so several workers can be held in here at once, each already
    // counted in begun. All of them get the same issue, which has two matching lines.
    std::shared_ptr<const IssueSource> open() {
        std::unique_lock lock(mutex);
        ++begun;
        changed.notify_all();
        changed.wait(lock, [&] { return released; });
        return issue;
    }
};

TEST(ShelfSearchCancel, TheIssuesBegunAreFinishedInOrderAndNoOtherIsBegun) {
    WalkOutcome walk;
    for (int k = 0; k < 6; ++k) {
        WalkedIssue issue;
        issue.place = "issue" + std::to_string(k);
        issue.scan.digest = static_cast<std::uint64_t>(k);
        walk.issues.push_back(issue);
    }
    // Declared before the shelf and the search because the opener captures it by reference and
    // workers may still be inside open().
    HeldOpener held;
    const auto shelf =
        shelf_of_walk("shelf", walk, nullptr, [&](const std::string&) { return held.open(); });
    ShelfSearch search(shelf, TextQuery("swap"), {}, 2);
    {
        std::unique_lock lock(held.mutex);
        // Both workers are now held in open(), so the search can't begin a third issue until they
        // are released.
        held.changed.wait(lock, [&] { return held.begun == 2; });
    }
    // Cancelled while both are still held. Releasing them first would let a worker go on to a
    // third issue before the cancel arrived.
    search.cancel();
    {
        const std::lock_guard lock(held.mutex);
        held.released = true;
    }
    held.changed.notify_all();
    EXPECT_EQ(search.wait_for(SIZE_MAX), 4u);
    EXPECT_TRUE(search.finished());
    EXPECT_EQ(held.begun, 2);
    // Two issues with two lines each give 4 results, and k / 2 yields 0, 0, 1, 1: the shelf's
    // order, whichever worker finished first.
    for (std::size_t k = 0; k < 4; ++k) EXPECT_EQ(search.result(k).issue, k / 2);
}

}  // namespace
}  // namespace vortlen
