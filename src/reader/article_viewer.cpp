#include "reader/article_viewer.h"

#include <algorithm>
#include <string>

#include "reader/issue_reader.h"
#include "reader/locations.h"

namespace vortlen {

namespace {

constexpr int kContinueColumn = 14;
constexpr int kEndColumn = 15;

// Clears the screen and shows up to 20 lines, the first of them line `first_line` of the file,
// with `marks` where there are any. The end-of-file test comes before every read, so a page that
// ends the file exactly still gets its continue prompt. Returns false at the end of the file.
bool show_article_page(Console& console, const LineRenderer& renderer, int first_line,
                       const LineMarks* marks) {
    console.clear_screen();
    for (int shown = 0; shown < kArticlePageLines; ++shown) {
        if (console.end_of_file()) return false;
        const std::string line = console.read_line(at(Location::kReadArticle));
        if (marks != nullptr) {
            renderer.show_line_marked(line, marks->columns(first_line + shown));
        } else {
            renderer.show_line(line);
        }
    }
    return true;
}

// Reads the lines of the pages before the one to show, as paging would, showing nothing.
void skip_lines(Console& console, int count) {
    for (int skipped = 0; skipped < count && !console.end_of_file(); ++skipped) {
        console.read_line(at(Location::kReadArticle));
    }
}

// Returns true when the user pressed Q to quit.
bool ask_to_continue(Console& console) {
    console.end_line();
    console.tab(kContinueColumn);
    console.print("Press <Q>uit any other key to continue...");
    console.end_line();
    const std::string key = console.wait_key();
    return key == "Q" || key == "q";
}

void show_end_message(Console& console, std::string_view name) {
    console.end_line();
    console.tab(kEndColumn);
    console.print("End of ");
    console.print(name);
    console.print("   Press a key...");
    console.end_line();
    console.wait_key();
}

// The viewer from the page that starts at line `first_line`, `marks` on that page.
void view_article(Console& console, const LineRenderer& renderer, std::string_view name,
                  int first_line, const LineMarks* marks) {
    console.open_for_reading(name, at(Location::kOpenArticle));
    skip_lines(console, first_line);
    while (show_article_page(console, renderer, first_line, marks)) {
        if (ask_to_continue(console)) {
            console.close_all_files();
            return;
        }
        first_line += kArticlePageLines;
        marks = nullptr;
    }
    // Closed at the end of the file and once more after the last key; the second close finds
    // nothing open.
    console.close_all_files();
    show_end_message(console, name);
    console.close_all_files();
}

}  // namespace

void show_article_file(Console& console, const LineRenderer& renderer, std::string_view name) {
    view_article(console, renderer, name, 0, nullptr);
}

void show_article_file_at(Console& console, const LineRenderer& renderer, std::string_view name,
                          int line, const LineMarks& marks) {
    const int first_line = std::max(line, 0) / kArticlePageLines * kArticlePageLines;
    view_article(console, renderer, name, first_line, &marks);
}

void IssueReader::show_article(int entry) const {
    // A number above the file count names no file: nothing is opened and nothing is shown.
    if (entry > tables_.file_count()) return;
    show_article_file(console_, line_renderer_, tables_.entry(entry));
}

}  // namespace vortlen
