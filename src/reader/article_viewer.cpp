#include "reader/article_viewer.h"

#include <algorithm>
#include <string>

#include "index/index_line.h"
#include "reader/issue_reader.h"
#include "reader/locations.h"

namespace vortlen {

namespace {

constexpr int kContinueColumn = 14;
constexpr int kHitContinueColumn = 7;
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

// What a key on a page of hits asks for: Q, N or P where a hit lies that way, or the next page.
HitPagesEnd ask_at_hit_page(Console& console, int first_line, const HitStep& step) {
    console.end_line();
    console.tab(kHitContinueColumn);
    console.print("Press <Q>uit <N>ext hit <P>revious hit, any other key to continue...");
    console.end_line();
    for (;;) {
        const std::string key = console.wait_key();
        if (key == "Q" || key == "q") return HitPagesEnd::kQuit;
        const int wanted = key == "N" || key == "n" ? +1 : key == "P" || key == "p" ? -1 : 0;
        if (wanted == 0) return HitPagesEnd::kEnd;  // the next page
        if (step(wanted, first_line))
            return wanted > 0 ? HitPagesEnd::kNext : HitPagesEnd::kPrevious;
    }
}

// The viewer from the page that starts at line `first_line`, `marks` on that page; with `step`
// (pages of hits), the marks on every page and the hit prompt below them.
HitPagesEnd view_article(Console& console, const LineRenderer& renderer, std::string_view name,
                         int first_line, const LineMarks* marks, const HitStep* step) {
    console.open_for_reading(name, at(Location::kOpenArticle));
    skip_lines(console, first_line);
    const std::string spelled = index_spelling(name);
    for (;;) {
        console.show_where(AddressPart::kAt, article_place(spelled, first_line + 1));
        if (!show_article_page(console, renderer, first_line, marks)) break;
        if (step == nullptr) {
            if (ask_to_continue(console)) {
                console.close_all_files();
                return HitPagesEnd::kQuit;
            }
            marks = nullptr;
        } else if (const HitPagesEnd asked = ask_at_hit_page(console, first_line, *step);
                   asked != HitPagesEnd::kEnd) {
            console.close_all_files();
            return asked;
        }
        first_line += kArticlePageLines;
    }
    // Closed at the end of the file and once more after the last key; the second close finds
    // nothing open.
    console.close_all_files();
    if (step != nullptr) {
        // The last page of hits says that the article ends and still leads on to other hits.
        console.end_line();
        console.tab(kEndColumn);
        console.print("End of ");
        console.print(name);
        return ask_at_hit_page(console, first_line, *step);
    }
    show_end_message(console, name);
    console.close_all_files();
    return HitPagesEnd::kEnd;
}

int page_start(int line) { return std::max(line, 0) / kArticlePageLines * kArticlePageLines; }

}  // namespace

void show_article_file(Console& console, const LineRenderer& renderer, std::string_view name) {
    view_article(console, renderer, name, 0, nullptr, nullptr);
}

void show_article_file_at(Console& console, const LineRenderer& renderer, std::string_view name,
                          int line, const LineMarks* marks) {
    view_article(console, renderer, name, page_start(line), marks, nullptr);
}

HitPagesEnd show_hit_pages(Console& console, const LineRenderer& renderer, std::string_view name,
                           int line, const LineMarks& marks, const HitStep& step) {
    return view_article(console, renderer, name, page_start(line), &marks, &step);
}

void IssueReader::show_article(int entry) const {
    // A number above the file count names no file: nothing is opened and nothing is shown.
    if (entry > tables_.file_count()) return;
    show_article_file(console_, line_renderer_, tables_.entry(entry));
}

}  // namespace vortlen
