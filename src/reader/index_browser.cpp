// The index browser: the current page, the menu and its keys, and the file prompt.
#include <algorithm>
#include <string>

#include "index/index_line.h"
#include "reader/issue_reader.h"
#include "reader/menu.h"

namespace vortlen {

namespace {

constexpr double kSmallestNumber = -32768;
constexpr double kLargestNumber = 32767;

}  // namespace

void IssueReader::browse(const LineMarks* first_marks) {
    quit_ = false;
    if (first_marks != nullptr) {
        show_index_where();
        console_.show_title();
        show_marked_index_page(*first_marks);
        run_menu();
    }
    while (!quit_) {
        show_index_where();
        console_.show_title();
        show_index_page();
        run_menu();
    }
}

void IssueReader::show_index_where() const {
    console_.show_where(AddressPart::kIndex, std::to_string(current_page_ + 1),
                        [this](std::string_view name) {
                            for (int entry = 1; entry <= tables_.file_count(); ++entry) {
                                if (index_spelling(tables_.entry(entry)) == name) return entry;
                            }
                            return 0;
                        });
}

void IssueReader::show_index_page() const {
    for (const std::string& row : tables_.page(current_page_)) line_renderer_.show_line(row);
}

void IssueReader::show_marked_index_page(const LineMarks& marks) const {
    const IndexPage& page = tables_.page(current_page_);
    for (int row = 0; row < kPageRows; ++row) {
        const std::string& shown = page[static_cast<std::size_t>(row)];
        // Index line k is display line k: each shows after its number or indent, so its columns
        // move right by what stands before it.
        const int line = current_page_ * kFilledPageRows + row;
        const int length = row < kFilledPageRows ? marks.length(line) : -1;
        const int shift = static_cast<int>(shown.size()) - length;
        if (length < 0 || shift < 0) {
            line_renderer_.show_line(shown);
            continue;
        }
        ColumnRanges columns = marks.columns(line);
        for (auto& [begin, end] : columns) {
            begin += shift;
            end += shift;
        }
        line_renderer_.show_line_marked(shown, columns);
    }
}

void IssueReader::run_menu() {
    console_.end_line();
    console_.tab(kMenuColumn);
    console_.print("<N>ext page  <P>revious page  <Q>uit  <S>elect file");
    const std::string key = console_.wait_key();
    if (is_key(key, 'P')) return turn_page(-1);
    if (is_key(key, 'N')) return turn_page(+1);
    if (is_key(key, 'Q')) {
        console_.clear_screen();
        quit_ = true;
        return;
    }
    if (is_key(key, 'S')) ask_selection();
    // Any other key, a two-character one included, shows the last selected entry again.
    show_selected_entry();
    console_.clear_screen();
}

void IssueReader::turn_page(int step) {
    console_.clear_screen();
    current_page_ = std::clamp(current_page_ + step, 0, tables_.last_page());
}

void IssueReader::ask_selection() {
    const double number = ask_below_menu(console_, "Which file to read");
    // A number outside the 16-bit range selects no entry instead of ending the program.
    const bool in_range = number >= kSmallestNumber && number <= kLargestNumber;
    selected_entry_ = in_range ? static_cast<int>(number) : 0;
}

void IssueReader::show_selected_entry() const {
    // 0 (also what Enter alone or letters give) and negative numbers name no entry: nothing is
    // shown and the browser redraws the page, rather than failing to open an empty name.
    // Numbers above the file count reach the article viewer, which returns at once.
    if (selected_entry_ < 1) return;
    show_entry_title(tables_.entry(selected_entry_));
    if (is_picture_name(tables_.entry(selected_entry_))) {
        show_picture(selected_entry_);
    } else {
        show_article(selected_entry_);
    }
}

}  // namespace vortlen
