// Fuzzes loading INDEX.DOC and finding the files it names. The input is an index, then (after a
// 0xFE 0xFE pair) the bytes of up to three more files, named as entries of a small issue often
// name them. Checks that loading ends in tables or in error 53/62, that the tables keep their
// limits, and that every entry either opens, or fails with one of the file services' errors and
// never with anything else.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "console/console.h"
#include "console/errors.h"
#include "fuzz_support.h"
#include "host/headless/headless_host.h"
#include "reader/index_loader.h"
#include "reader/index_tables.h"
#include "source/memory_source.h"

namespace {

using vortlen::fuzz::check;

bool is_file_error(int error) {
    switch (error) {
        case vortlen::err::kFileNotFound:
        case vortlen::err::kPastEnd:
        case vortlen::err::kBadFileName:
        case vortlen::err::kFileSystem:
            return true;
        default:
            return false;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const char* const kNames[] = {"INDEX.DOC", "NEWS.TXT", "pic.hr", "NEWS.TXT  "};
    auto pieces = vortlen::fuzz::split_at_marks(std::span(data, size));
    vortlen::MemoryIssueSource issue;
    for (std::size_t i = 0; i < pieces.size() && i < std::size(kNames); ++i) {
        issue.add(kNames[i], std::move(pieces[i]));
    }
    vortlen::HeadlessHost host;
    vortlen::Console console(host, issue);
    vortlen::IndexTables tables;
    try {
        tables = vortlen::load_index(console);
    } catch (const vortlen::FatalError& error) {
        check(error.error == vortlen::err::kFileNotFound || error.error == vortlen::err::kPastEnd);
        return 0;
    }
    check(tables.file_count() >= 0 && tables.file_count() <= vortlen::IndexTables::kMaxEntries);
    check(tables.last_page() >= 0);
    check(tables.entry(0).empty() && tables.entry(tables.file_count() + 1).empty());
    tables.convert_names();
    for (int entry = 1; entry <= tables.file_count() && entry <= 64; ++entry) {
        try {
            console.open_for_reading(tables.entry(entry), 1);
            while (!console.end_of_file()) check(console.read_line(2).size() <= 255);
        } catch (const vortlen::FatalError& error) {
            check(is_file_error(error.error));
        }
        console.close_all_files();
        try {
            console.open_for_records(tables.entry(entry), 3);
            console.read_next_record(4);
        } catch (const vortlen::FatalError& error) {
            check(is_file_error(error.error));
        }
        console.close_all_files();
    }
    return 0;
}
