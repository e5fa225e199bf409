// One run of the reader on the headless host, as vortlen-shot makes it.
#pragma once

#include <cstdio>
#include <vector>

#include "console/bitmap.h"
#include "console/issue_source.h"
#include "console/key.h"
#include "reader/bookshelf.h"

namespace vortlen {

enum class RunEnd {
    kWaiting,  // the reader waited for a key and none was left
    kEnded,    // the reader ended: the quit key, a fatal error
};

struct ShotResult {
    RunEnd end = RunEnd::kWaiting;
    int status = 0;  // 0 at a wait; the reader's own status when it ended
    Bitmap screen;   // the screen at that wait, or just before the display would be restored
};

// Runs the reader on `issue` with `keys` typed ahead, until it waits with no key left or ends. A
// fatal error's report line goes to `report`.
ShotResult run_reader_headless(const IssueSource& issue, std::vector<Key> keys, std::FILE* report);

// The same for a shelf, from its first page. Every search ends before its results are shown.
ShotResult run_shelf_headless(const Bookshelf& shelf, std::vector<Key> keys, std::FILE* report);

}  // namespace vortlen
