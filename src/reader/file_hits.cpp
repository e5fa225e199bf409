#include "reader/file_hits.h"

namespace vortlen {

FileHits::FileHits(Console& console, std::string_view name, const TextQuery& query,
                   int open_location, int read_location) {
    console.open_for_reading(name, open_location);
    while (!console.end_of_file()) text_.add_line(console.read_line(read_location));
    console.close_all_files();
    hits_ = text_.find(query);
}

ColumnRanges FileHits::columns(int line_index) const {
    const int line_length = length(line_index);
    if (line_length < 0) return {};
    return hit_columns_on_line(hits_, line_index, line_length);
}

int FileHits::length(int line_index) const {
    if (line_index < 0 || static_cast<std::size_t>(line_index) >= text_.line_count()) return -1;
    return static_cast<int>(text_.line(static_cast<std::size_t>(line_index)).size());
}

}  // namespace vortlen
