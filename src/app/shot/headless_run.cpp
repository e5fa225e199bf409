#include "app/shot/headless_run.h"

#include <functional>
#include <utility>

#include "console/console.h"
#include "host/headless/headless_host.h"
#include "reader/reader.h"
#include "reader/shelf_screen.h"

namespace vortlen {

namespace {

// Runs `program` on a headless host with `keys` typed ahead.
ShotResult run_headless(std::vector<Key> keys, const std::function<int(Host&)>& program) {
    // Only the last frame is ever written: keeping every one would grow with the keys.
    HeadlessHost host(std::move(keys), HeadlessHost::Frames::kLast);
    try {
        const int status = program(host);
        // run_program has the host restore the display exactly once, so the screen is there.
        return ShotResult{RunEnd::kEnded, status, host.restored_screen().value()};
    } catch (const KeysExhausted&) {
        // The host presents the screen before it looks for a key: the last frame is the one
        // the reader is waiting on.
        return ShotResult{RunEnd::kWaiting, 0, host.frames().back()};
    }
}

}  // namespace

ShotResult run_reader_headless(const IssueSource& issue, std::vector<Key> keys, std::FILE* report) {
    return run_headless(std::move(keys),
                        [&](Host& host) { return run_program(host, issue, run_reader, report); });
}

ShotResult run_shelf_headless(const Bookshelf& shelf, std::vector<Key> keys, std::FILE* report) {
    return run_headless(std::move(keys), [&](Host& host) {
        return run_program(
            host, [&](Console& console) { run_shelf(console, shelf); }, report);
    });
}

}  // namespace vortlen
