#include "reader/index_loader.h"

#include "reader/locations.h"

namespace vortlen {

IndexTables load_index(Console& console) {
    IndexTables tables;
    console.open_for_reading(kIndexFileName, at(Location::kOpenIndex));
    // A line is read before the first end-of-file test, so an index must hold at least one
    // line: an empty INDEX.DOC (or one starting with 1Ah) ends the program with error 62.
    do {
        tables.store_line(console.read_line(at(Location::kReadIndex)));
    } while (!tables.display_lines_full() && !console.end_of_file());
    console.close_all_files();
    return tables;
}

}  // namespace vortlen
