// The index as the reader keeps it for the whole run: the index page table (pages of 21 display
// lines, of which loading fills rows 0 to 19), the file table (entry 0 stays empty) and the file
// count. Both tables grow with the index, up to 32,767 entries and 32,767 display lines.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace vortlen {

inline constexpr int kPageRows = 21;        // rows 0 to 20; row 20 of every page stays empty
inline constexpr int kFilledPageRows = 20;  // rows 0 to 19 take the index lines
using IndexPage = std::array<std::string, kPageRows>;

class IndexTables {
public:
    static constexpr int kMaxEntries = 32767;
    static constexpr int kMaxDisplayLines = 32767;
    // Every entry is also a display line, so the display lines reach their limit first and that
    // one limit keeps the file table inside its own.
    static_assert(kMaxEntries >= kMaxDisplayLines);

    // Files one index line: an entry line adds a file-table entry and a numbered display line, any
    // other line an indented one. The display lines must not be full yet.
    void store_line(std::string_view line);

    bool display_lines_full() const { return display_line_count_ == kMaxDisplayLines; }

    // Turns every entry's TRS-80 name into its DOS name.
    void convert_names();

    int file_count() const { return file_count_; }
    // The page that received the last lines; the highest page the browser may show.
    int last_page() const { return last_page_; }
    // Page 0 to last_page().
    const IndexPage& page(int number) const { return pages_[static_cast<std::size_t>(number)]; }
    // Entry 1 to file_count(); any other number has no entry and reads as an empty name.
    std::string_view entry(int number) const;

private:
    void store_display_line(std::string line);

    std::vector<IndexPage> pages_ = std::vector<IndexPage>(1);
    std::vector<std::string> file_table_ = std::vector<std::string>(1);  // entry 0: empty
    int file_count_ = 0;
    int last_page_ = 0;
    int row_ = 0;  // the row of the last page that takes the next line
    int display_line_count_ = 0;
};

}  // namespace vortlen
