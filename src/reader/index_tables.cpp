#include "reader/index_tables.h"

#include "index/index_line.h"

namespace vortlen {

void IndexTables::store_line(std::string_view line) {
    if (!is_entry_line(line)) {
        store_display_line(comment_display_line(line));
        return;
    }
    ++file_count_;
    file_table_.push_back(entry_name(line));
    store_display_line(entry_display_line(file_count_, line));
}

void IndexTables::store_display_line(std::string line) {
    pages_.back()[static_cast<std::size_t>(row_)] = std::move(line);
    ++display_line_count_;
    if (++row_ < kFilledPageRows) return;
    // A full page moves loading on to the next page at once, so an index of exactly 20 lines
    // leaves an empty last page that the browser can still reach.
    row_ = 0;
    ++last_page_;
    pages_.emplace_back();
}

void IndexTables::convert_names() {
    for (std::size_t k = 1; k < file_table_.size(); ++k) file_table_[k] = dos_name(file_table_[k]);
}

std::string_view IndexTables::entry(int number) const {
    if (number < 1 || number > file_count_) return {};
    return file_table_[static_cast<std::size_t>(number)];
}

}  // namespace vortlen
