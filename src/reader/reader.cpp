#include "reader/reader.h"

#include <algorithm>

#include "index/index_line.h"
#include "reader/article_viewer.h"
#include "reader/index_loader.h"
#include "reader/issue_reader.h"
#include "reader/title_screen.h"

namespace vortlen {

void run_reader(Console& console) {
    run_issue_reader(console);
    console.end_program();
}

void run_issue_reader(Console& console) {
    IssueReader reader(console);
    reader.run();
}

void IssueReader::run() {
    console_.show_title();
    console_.set_graphics_screen();
    show_title_screen(console_);
    console_.end_line();
    build_glyph_table();
    // Cleared twice, as the reader always has; the second clear finds nothing left to clear.
    console_.clear_screen();
    console_.clear_screen();
    load_index();
    current_page_ = 0;
    browse();
}

void IssueReader::show_entry_title(std::string_view name) const {
    // The file table holds the DOS name, whose first "." was the index's "/".
    console_.show_title(index_spelling(name));
}

void IssueReader::start_screen() {
    console_.show_title();
    console_.set_graphics_screen();
    build_glyph_table();
}

void IssueReader::run_at_index_line(int line, const LineMarks& marks) {
    start_screen();
    load_index();
    current_page_ = std::clamp(line / kFilledPageRows, 0, tables_.last_page());
    browse(&marks);
}

std::string IssueReader::article_named(std::string_view index_name) const {
    const std::string wanted = dos_name(std::string(index_name));
    for (int entry = 1; entry <= tables_.file_count(); ++entry) {
        const std::string_view name = tables_.entry(entry);
        if (name.substr(0, name.find_last_not_of(' ') + 1) == wanted) return std::string(name);
    }
    return wanted;
}

void IssueReader::run_at_article_line(std::string_view name, int line) {
    start_screen();
    show_entry_title(name);
    show_article_file_at(console_, line_renderer_, name, line, nullptr);
    console_.clear_screen();
}

HitPagesEnd IssueReader::run_at_hit_line(std::string_view name, int line, const LineMarks& marks,
                                         const HitStep& step) {
    start_screen();
    show_entry_title(name);
    return show_hit_pages(console_, line_renderer_, name, line, marks, step);
}

void IssueReader::load_index() {
    tables_ = vortlen::load_index(console_);
    tables_.convert_names();
}

}  // namespace vortlen
