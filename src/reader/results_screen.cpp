#include "reader/results_screen.h"

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "console/control_codes.h"
#include "reader/glyph_table.h"
#include "reader/hit_travel.h"
#include "reader/index_loader.h"
#include "reader/issue_reader.h"
#include "reader/issues_view.h"
#include "reader/line_renderer.h"
#include "reader/locations.h"
#include "reader/menu.h"
#include "reader/shelf_issue.h"
#include "reader/shelf_pages.h"
#include "reader/shelf_rows.h"
#include "search/text_search.h"

namespace vortlen {

namespace {

constexpr std::size_t kLastExcerptColumn = 79;
// How long a wait for the search goes without letting the host look outside: short enough that
// Ctrl-C, a signal or a closed window is answered at once.
constexpr std::chrono::milliseconds kLookOutsideEvery{50};

// Q or Esc typed while the screen waits for its search: the search is given up and the shelf is
// back, at once, as Q on the finished results would bring it.
struct LeftWhileSearching {};

bool leaves_search(const std::string& key) {
    return is_key(key, 'Q') || key == std::string(1, static_cast<char>(control::kEscape));
}

// The hit columns of `found` within its excerpt of `length` bytes from `start`.
ColumnRanges excerpt_marks(const FoundLine& found, std::size_t start, std::size_t length) {
    ColumnRanges marks;
    const int first = static_cast<int>(start);
    const int end = static_cast<int>(start + length);
    for (const auto& [begin, stop] : found.hit_columns) {
        const int from = std::max(begin, first);
        const int to = std::min(stop, end);
        if (from < to) marks.emplace_back(from - first, to - first);
    }
    return marks;
}

class ResultsScreen final : public PagedScreen {
public:
    ResultsScreen(Console& console, const Bookshelf& shelf, const std::string& typed,
                  bool while_searching)
        : console_(console),
          shelf_(shelf),
          typed_(typed),
          query_(typed),
          search_(shelf.search(typed)),
          while_searching_(while_searching) {
        glyph_table_.build();
    }

    // Until Q, which clears the screen.
    void run() {
        try {
            run_paged(console_, *this);
        } catch (const LeftWhileSearching&) {
            console_.clear_screen();
        }
    }

    // The page once its results are known. Where it may show while the search goes on, it is
    // shown saying so, and drawn again once the search has ended: keys typed meanwhile wait.
    void show_page() override {
        wait_for_page();
        draw_page();
        if (search_->finished()) return;
        console_.present();
        wait_for_result(SIZE_MAX);
        wait_for_page();
        draw_page();
    }

    int page() const override { return page_; }
    int pages() const override { return page_count(counted_); }
    void go_to_page(int page) override { page_ = page; }

    bool other_key(const std::string& key) override {
        if (is_key(key, 'S')) select_line();
        if (is_key(key, 'I')) {
            const std::optional<std::size_t> first =
                show_issues_view(console_, shelf_, issues_, query_.shown());
            if (first) page_ = static_cast<int>(*first / kShelfPageRows);
        }
        return false;
    }

    std::string_view help_title() const override { return "The keys of the results"; }
    std::vector<KeyHelp> help() const override {
        std::vector<KeyHelp> rows = paging_help();
        rows.insert(rows.end(), {
                                    {"S", "select a line: its number; it opens at its page,"},
                                    {"", "its hits in reverse video; there N and P go to"},
                                    {"", "the next and the previous hit, Q back here"},
                                    {"I", "the issues with lines, one row each"},
                                    {"H, ?", "these keys"},
                                    {"Q", "back to the shelf"},
                                });
        return rows;
    }

private:
    std::size_t first_on_page() const { return static_cast<std::size_t>(page_) * kShelfPageRows; }

    // Waits until result `index` is known or the search has ended (`index` SIZE_MAX: until it
    // has ended). The host looks outside meanwhile: the program may end here, Q or Esc leaves the
    // screen, and other keys typed are kept for what follows.
    void wait_for_result(std::size_t index) {
        while (!search_->wait_for(index, kLookOutsideEvery)) {
            console_.look_outside();
            if (console_.take_kept_key(leaves_search)) throw LeftWhileSearching{};
        }
    }

    // Waits for what the page shows: its results (all of them, unless pages may show while the
    // search goes on), then counts the issues among the results known.
    void wait_for_page() {
        wait_for_result(while_searching_ ? first_on_page() + kShelfPageRows - 1 : SIZE_MAX);
        const std::size_t known = search_->known();
        for (; counted_ < known; ++counted_) {
            // Counted by their issues alone: the lines are read only for the pages shown.
            const std::size_t issue = search_->issue_of(counted_);
            if (issues_.empty() || issue != issues_.back().issue) {
                issues_.push_back(IssueLines{issue, counted_, 0});
            }
            ++issues_.back().lines;
        }
    }

    void draw_page() {
        console_.show_where(AddressPart::kFind, typed_);
        console_.show_where(AddressPart::kResults, std::to_string(page_ + 1));
        console_.show_title();
        console_.clear_screen();
        const std::size_t end = std::min(first_on_page() + kShelfPageRows, counted_);
        for (std::size_t k = first_on_page(); k < end; ++k) show_row(k, *search_->wait_for(k));
        const bool searching = !search_->finished();
        show_status_and_menu(
            console_,
            results_status(counted_, issues_.size(), query_.shown(), page_ + 1,
                           page_count(counted_), searching, search_->problem_count()),
            "<N>ext page  <P>revious page  <Q>uit  <S>elect line  <I>ssues  <H>elp");
    }

    void show_row(std::size_t k, const FoundLine& found) const {
        const std::string start = result_row_start(k + 1, shelf_.place(found.issue), found.name);
        console_.print(start);
        // A number of more than five digits takes its room from the excerpt.
        const std::size_t room = std::min(
            kExcerptColumns, kLastExcerptColumn - std::min(start.size(), kLastExcerptColumn));
        const std::size_t from = std::min(excerpt_start(found.first_hit()), found.text.size());
        const std::string_view excerpt = std::string_view(found.text).substr(from, room);
        renderer_.show_excerpt(excerpt, excerpt_marks(found, from, excerpt.size()));
        console_.end_line();
    }

    void select_line() {
        const double number = ask_below_menu(console_, "Which line to read");
        if (!(number >= 1 && number <= static_cast<double>(counted_))) return;
        const std::size_t shown = travel_from(static_cast<std::size_t>(number) - 1);
        page_ = static_cast<int>(shown / kShelfPageRows);
    }

    // Shows result `index` as S does, then each result N and P on its pages lead to, in the
    // results' order; the result shown last, whose page Q comes back to.
    std::size_t travel_from(std::size_t index) {
        for (;;) {
            const auto found = *search_->wait_for(index);
            std::optional<std::size_t> led_to;
            console_.show_where(AddressPart::kHit, std::to_string(index + 1));
            run_shelf_issue(console_, shelf_, found.issue, [&](Console& issue) {
                IssueReader reader(issue);
                led_to = show_hit_start(
                    reader, *search_, query_,
                    HitStart{found.issue, found.in_index, found.name, found.line, index});
            });
            if (!led_to) return index;
            index = *led_to;
        }
    }

    Console& console_;
    const Bookshelf& shelf_;
    std::string typed_;  // as typed at F: the address's find
    TextQuery query_;
    std::unique_ptr<BookshelfSearch> search_;
    bool while_searching_ = false;
    GlyphTable glyph_table_{};
    LineRenderer renderer_{console_, glyph_table_};
    int page_ = 0;
    std::size_t counted_ = 0;         // the results counted so far
    std::vector<IssueLines> issues_;  // the issues among them, each with its count
};

}  // namespace

void show_results(Console& console, const Bookshelf& shelf, const std::string& typed,
                  bool while_searching) {
    ResultsScreen(console, shelf, typed, while_searching).run();
}

}  // namespace vortlen
