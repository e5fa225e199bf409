// Fuzzes the whole reader on the headless host. The input is split at 0xFE 0xFE pairs: first the
// keys typed ahead, then INDEX.DOC, then the files an index of a small issue may name (two
// articles and a picture). Checks that the program ends only as it may: at a wait with no key
// left, with status 0 after the quit key or status 1 after a fatal error, and that it reads
// nothing but the issue it was given (a source held in memory, which nothing can write to).
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "console/console.h"
#include "fuzz_support.h"
#include "host/headless/headless_host.h"
#include "reader/reader.h"
#include "source/memory_source.h"

namespace {

using vortlen::fuzz::check;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const char* const kFiles[] = {"INDEX.DOC", "NEWS.TXT", "TIPS.DOC", "DESK.HR"};
    auto pieces = vortlen::fuzz::split_at_marks(std::span(data, size));
    // Keys: a 0 byte and the next byte make a key without a character, as the keyboard gives.
    std::vector<vortlen::Key> keys;
    const std::vector<std::uint8_t>& typed = pieces[0];
    for (std::size_t i = 0; i < typed.size() && keys.size() < 256; ++i) {
        if (typed[i] == 0 && i + 1 < typed.size()) {
            keys.push_back(vortlen::Key::extended(typed[++i]));
        } else if (typed[i] != 0) {
            keys.push_back(vortlen::Key::character(typed[i]));
        }
    }
    vortlen::MemoryIssueSource issue;
    for (std::size_t i = 1; i < pieces.size() && i <= std::size(kFiles); ++i) {
        issue.add(kFiles[i - 1], std::move(pieces[i]));
    }
    const auto before = issue.list();
    vortlen::HeadlessHost host(std::move(keys));
    int status = -1;
    try {
        status = vortlen::run_program(host, issue, vortlen::run_reader, nullptr);
    } catch (const vortlen::KeysExhausted&) {
        status = 2;  // it waited for a key when none was left: a wait is a proper place to stop
    }
    check(status == 0 || status == 1 || status == 2);
    check(host.restored_screen().has_value());
    const auto after = issue.list();
    check(after.size() == before.size());
    for (std::size_t i = 0; i < after.size(); ++i) {
        check(after[i].name == before[i].name && after[i].size == before[i].size);
    }
    return 0;
}
