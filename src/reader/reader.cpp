#include "reader/reader.h"

#include "reader/index_loader.h"
#include "reader/issue_reader.h"
#include "reader/title_screen.h"

namespace vortlen {

void run_reader(Console& console) {
    IssueReader reader(console);
    reader.run();
}

void IssueReader::run() {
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

void IssueReader::load_index() {
    tables_ = vortlen::load_index(console_);
    tables_.convert_names();
}

}  // namespace vortlen
