#include "reader/article_viewer.h"

#include <string>

#include "reader/issue_reader.h"
#include "reader/locations.h"

namespace vortlen {

namespace {

constexpr int kContinueColumn = 14;
constexpr int kEndColumn = 15;

// Clears the screen and shows up to 20 lines. The end-of-file test comes before every read, so a
// page that ends the file exactly still gets its continue prompt. Returns false at the end of
// the file.
bool show_article_page(Console& console, const LineRenderer& renderer) {
    console.clear_screen();
    for (int shown = 0; shown < kArticlePageLines; ++shown) {
        if (console.end_of_file()) return false;
        renderer.show_line(console.read_line(at(Location::kReadArticle)));
    }
    return true;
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

}  // namespace

void show_article_file(Console& console, const LineRenderer& renderer, std::string_view name) {
    console.open_for_reading(name, at(Location::kOpenArticle));
    while (show_article_page(console, renderer)) {
        if (ask_to_continue(console)) {
            console.close_all_files();
            return;
        }
    }
    // Closed at the end of the file and once more after the last key; the second close finds
    // nothing open.
    console.close_all_files();
    show_end_message(console, name);
    console.close_all_files();
}

void IssueReader::show_article(int entry) const {
    // A number above the file count names no file: nothing is opened and nothing is shown.
    if (entry > tables_.file_count()) return;
    show_article_file(console_, line_renderer_, tables_.entry(entry));
}

}  // namespace vortlen
