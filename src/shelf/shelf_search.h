// Searching every article of every issue on a shelf, on the worker pool, the results handed out
// in the shelf's order as they become known, within a bound of memory whatever their number.
//
// What is searched, for each issue (its copies not again): its INDEX.DOC, then each file its
// entries name that the reader shows as an article (an entry whose converted name holds ".HR" is
// a picture and is passed over), found by the name rules, each file once, in the order of its
// first entry; a file that is missing is passed over. Lines are read with the reader's own line
// reader, so line numbers are the article viewer's. The matching rules are those of
// search/text_search.h.
//
// Of each issue's lines, the search holds the first ones while there is room (kHeldBytes in all)
// and counts the rest; a line no longer held is read again from its issue when it is asked for,
// with the lines about it (a page's worth and more). The issues searched side by side are at
// most a window ahead of the first one not yet done.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <functional>
#include <list>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "search/found_line.h"
#include "search/held_lines.h"
#include "search/text_search.h"
#include "shelf/issue_scan.h"
#include "shelf/shelf.h"
#include "shelf/worker_pool.h"

namespace vortlen {

class ShelfSearch {
public:
    // The most bytes of lines the search holds at once, about (besides a count for each issue).
    static constexpr std::size_t kHeldBytes = std::size_t{16} << 20;

    // Starts searching the issues of `shelf` for `query` (which must not be empty) and returns
    // at once. `on_progress`, when given, is called each time an issue has been searched (more
    // results may then be known; the last call comes once the search has finished), so that a
    // caller waiting for keys can be woken: it runs on the pool's worker that searched the issue
    // (or, where the pool has none, on the thread that searched it: one that waits for the
    // search), and once more on the thread that cancels the search (the destructor's
    // too) where no issue was being searched then. It must not call back into the search.
    // `workers` 0: one for each processor the program may run on
    // (processors_available()), never more than the issues. Where no thread can be started (a
    // thread limit) or built without threads (the web page), the issues are searched by the
    // thread that waits for them.
    // `held_bytes`: the bound of what is held (tests make it small).
    ShelfSearch(std::shared_ptr<const Shelf> shelf, TextQuery query,
                std::function<void()> on_progress = {}, unsigned workers = 0,
                std::size_t held_bytes = kHeldBytes);
    // Cancels the search and waits for its workers.
    ~ShelfSearch();
    ShelfSearch(const ShelfSearch&) = delete;
    ShelfSearch& operator=(const ShelfSearch&) = delete;

    // The number of results known so far: results 0 to known() - 1 are final and in order
    // (shelf order, then file order, then line order). Never blocks.
    std::size_t known() const;
    // True once every issue has been searched (or the search was cancelled).
    bool finished() const;
    // Blocks until at least `count` results are known or the search has finished; returns
    // known(). wait_for(SIZE_MAX) waits for the end.
    std::size_t wait_for(std::size_t count) const;
    // The same, but no longer than `timeout`; returns known() then, whether or not it is enough.
    // Where no worker searches, it searches one issue at most (the caller keeps answering).
    std::size_t wait_for(std::size_t count, std::chrono::milliseconds timeout) const;
    // Result `k`, for k < known(): held, or read again from its issue (which may block while it
    // is). Asked for from one thread at a time. Should the issue have changed since, so that the
    // line is no longer there, a line of no text and no hits.
    FoundLine result(std::size_t k) const;
    // The issue of result `k`, for k < known(), without reading the line.
    std::size_t issue_of(std::size_t k) const;
    // Stops handing out work; the issues being searched are finished and the workers end.
    // Results known stay known; finished() is then true.
    void cancel();

    // The files that could not be read (an issue that can no longer be opened, a damaged file),
    // in shelf order. Complete once finished().
    std::vector<ShelfProblem> problems() const;

    // The bytes of lines held now, about: within kHeldBytes and what one page read again needs.
    std::size_t held_bytes() const;

    const TextQuery& query() const { return query_; }
    const Shelf& shelf() const { return *shelf_; }

private:
    struct IssueOutcome;
    // Lines `first` on of one issue's, held.
    struct Held {
        std::size_t issue = 0;
        std::size_t first = 0;
        HeldLines lines;
    };
    void work();
    void publish_ready();
    // Issue `issue`'s lines from `from` (from 0), at most `most`, as found searching it again.
    HeldLines search_again(std::size_t issue, std::size_t from, std::size_t most) const;
    // With the lock held: keeps `held`, the first in line, letting go of the least recently used
    // beyond the bound (but never the one just kept).
    void keep(Held held) const;

    std::shared_ptr<const Shelf> shelf_;
    TextQuery query_;
    std::function<void()> on_progress_;

    mutable std::mutex mutex_;
    mutable std::condition_variable changed_;
    std::vector<std::size_t> ends_;       // for each published issue, the results up to its end
    std::vector<ShelfProblem> problems_;  // in order, as far as published
    std::vector<std::unique_ptr<IssueOutcome>> outcomes_;  // per issue, until published
    mutable std::list<Held> held_;                         // most recently used first
    mutable std::size_t held_bytes_ = 0;
    std::size_t most_held_bytes_;
    std::size_t next_issue_ = 0;       // the next issue to hand to a worker
    std::size_t next_to_publish_ = 0;  // the first issue not yet published
    std::size_t window_ = 0;           // how far ahead of it an issue may be begun
    bool cancelled_ = false;
    bool finished_ = false;
    std::unique_ptr<WorkerPool> pool_;  // last: its workers end before what they use goes
};

}  // namespace vortlen
