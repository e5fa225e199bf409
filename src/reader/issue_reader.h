// The reader of one issue: the one object that holds the glyph table, the index tables, the
// current page and the selected entry number for the whole run, with the reader's steps.
#pragma once

#include <string>
#include <string_view>

#include "console/console.h"
#include "reader/article_viewer.h"
#include "reader/glyph_table.h"
#include "reader/index_tables.h"
#include "reader/line_marks.h"
#include "reader/line_renderer.h"

namespace vortlen {

class IssueReader {
public:
    explicit IssueReader(Console& console) : console_(console) {}
    IssueReader(const IssueReader&) = delete;
    IssueReader& operator=(const IssueReader&) = delete;

    // Start-up, then the index browser; returns after the quit key has cleared the screen (the
    // one who opened the issue decides what comes next).
    void run();
    // Opened at a search result, without the title screen: the index from the page that holds
    // INDEX.DOC's line `line` (from 0), with `marks` on that first page; returns after the quit
    // key.
    void run_at_index_line(int line, const LineMarks& marks);
    // The file-table name (converted, 12 characters as the index gives them) of the first entry
    // whose name, trailing blanks cut, is `index_name` as the index spells it ("NEWS/TXT"); its
    // converted form where no entry has it. The index must be loaded.
    std::string article_named(std::string_view index_name) const;
    // Opened at a search result in an article: the article's pages of hits from the page that
    // holds line `line` of `name` (the 12-character file-table name), `marks` on every page, N
    // and P asking `step`; returns when they end.
    HitPagesEnd run_at_hit_line(std::string_view name, int line, const LineMarks& marks,
                                const HitStep& step);

    // Opened at a line of an article: the article viewer from the page that holds line `line`
    // of `name` (the 12-character file-table name), exactly as paging reaches it; returns when
    // the viewer does, the screen cleared.
    void run_at_article_line(std::string_view name, int line);
    // The index browser from the current page until the quit key.
    void browse_index() { browse(); }
    // Names the file `name` (as the file table holds it) in the host's title, as the index
    // spells it ("NEWS/TXT").
    void show_entry_title(std::string_view name) const;

    // The steps, in the order run() takes them.
    void build_glyph_table() { glyph_table_.build(); }
    // Loads INDEX.DOC and turns the entries' names into DOS names.
    void load_index();
    // Shows rows 0 to 20 of the current page through the line renderer.
    void show_index_page() const;
    // Shows the menu, waits for a key and acts on it.
    void run_menu();
    // The viewers, for the selected entry number.
    void show_article(int entry) const;
    void show_picture(int entry) const;

    const IndexTables& tables() const { return tables_; }
    Console& console() const { return console_; }
    int selected_entry() const { return selected_entry_; }

private:
    // The start-up steps of every way in, less the title screen.
    void start_screen();
    // The index browser until the quit key; `first_marks` (when given) on the first page shown.
    void browse(const LineMarks* first_marks = nullptr);
    void show_marked_index_page(const LineMarks& marks) const;
    // Names the index page about to be shown as the screen's address, with its entries' numbers.
    void show_index_where() const;
    void turn_page(int step);
    void ask_selection();
    void show_selected_entry() const;

    Console& console_;
    GlyphTable glyph_table_{};
    LineRenderer line_renderer_{console_, glyph_table_};
    IndexTables tables_{};
    int current_page_ = 0;
    int selected_entry_ = 0;  // the number typed at the file prompt; 0 until the first selection
    bool quit_ = false;       // the quit key was pressed at the menu
};

}  // namespace vortlen
