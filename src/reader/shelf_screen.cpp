#include "reader/shelf_screen.h"

#include <algorithm>
#include <cstddef>
#include <optional>
#include <string>

#include "reader/menu.h"
#include "reader/reader.h"
#include "reader/results_screen.h"
#include "reader/shelf_issue.h"
#include "reader/shelf_pages.h"
#include "reader/shelf_rows.h"
#include "search/text_search.h"

namespace vortlen {

namespace {

constexpr std::size_t kLongestQuery = 40;

// The files the walk could not read, place and reason, 20 to a page (E at the shelf); Q goes
// back to the shelf.
class ProblemsScreen final : public PagedScreen {
public:
    ProblemsScreen(Console& console, const Bookshelf& shelf) : console_(console), shelf_(shelf) {}

    void show_page() override {
        console_.show_where(AddressPart::kProblems, std::to_string(page_ + 1));
        console_.show_title();
        console_.clear_screen();
        const std::size_t first = static_cast<std::size_t>(page_) * kShelfPageRows;
        const std::size_t end = std::min(first + kShelfPageRows, shelf_.problem_count());
        for (std::size_t k = first; k < end; ++k) {
            const BookshelfProblem problem = shelf_.problem(k);
            console_.print(problem_row(problem.place, problem.what));
            console_.end_line();
        }
        show_status_and_menu(console_,
                             problems_status(shelf_.problem_count(), page_ + 1, pages()),
                             "<N>ext page  <P>revious page  <Q>uit to the shelf  <H>elp");
    }

    int page() const override { return page_; }
    int pages() const override { return page_count(shelf_.problem_count()); }
    void go_to_page(int page) override { page_ = page; }
    bool other_key(const std::string&) override { return false; }
    std::string_view help_title() const override { return "The files that could not be read"; }
    std::vector<KeyHelp> help() const override {
        std::vector<KeyHelp> rows = paging_help();
        rows.insert(rows.end(), {{"H, ?", "these keys"}, {"Q", "back to the shelf"}});
        return rows;
    }

private:
    Console& console_;
    const Bookshelf& shelf_;
    int page_ = 0;
};

class ShelfScreen final : public PagedScreen {
public:
    ShelfScreen(Console& console, const Bookshelf& shelf, ShelfOptions options)
        : console_(console), shelf_(shelf), options_(options) {}

    // Until Q, which clears the screen; first the results for `find`, where it is more than
    // blanks.
    void run(const std::string& find) {
        if (!TextQuery(find).empty()) {
            last_query_ = find;
            show_results(console_, shelf_, last_query_, options_.results_while_searching);
        }
        run_paged(console_, *this);
    }

    void show_page() override {
        console_.show_where(AddressPart::kShelf, std::to_string(page_ + 1),
                            [this](std::string_view place) { return issue_number(place); });
        console_.show_title();
        console_.clear_screen();
        const std::size_t first = static_cast<std::size_t>(page_) * kShelfPageRows;
        const std::size_t end = std::min(first + kShelfPageRows, shelf_.issue_count());
        for (std::size_t k = first; k < end; ++k) {
            console_.print(shelf_row(k + 1, shelf_.place(k), shelf_.title(k)));
            console_.end_line();
        }
        show_status_and_menu(
            console_,
            shelf_status(shelf_.issue_count(), page_ + 1, pages(), shelf_.cut_short(),
                         shelf_.problem_count()),
            "<N>ext page  <P>revious page  <Q>uit  <S>elect issue  <F>ind text  <H>elp");
    }

    int page() const override { return page_; }
    int pages() const override { return page_count(shelf_.issue_count()); }
    void go_to_page(int page) override { page_ = page; }

    bool other_key(const std::string& key) override {
        if (is_key(key, 'S')) select_issue();
        if (is_key(key, 'F')) find_text();
        if (is_key(key, 'E')) {
            ProblemsScreen problems(console_, shelf_);
            run_paged(console_, problems);
        }
        return false;
    }

    std::string_view help_title() const override { return "The keys of the shelf"; }
    std::vector<KeyHelp> help() const override {
        std::vector<KeyHelp> rows = paging_help();
        rows.insert(rows.end(), {
                                    {"S", "select an issue: its number; its Q comes back here"},
                                    {"F", "find text in every issue (the last text shown again,"},
                                    {"", "Esc clears it; Esc or Enter on an empty line: back)"},
                                    {"E", "the files that could not be read"},
                                    {"H, ?", "these keys"},
                                    {"Q", "quit"},
                                });
        return rows;
    }

private:
    // The number S takes for the issue at `place`; 0 where none is there.
    int issue_number(std::string_view place) const {
        for (std::size_t k = 0; k < shelf_.issue_count(); ++k) {
            if (shelf_.place(k) == place) return static_cast<int>(k + 1);
        }
        return 0;
    }

    void select_issue() {
        const double number = ask_below_menu(console_, "Which issue to read");
        if (!(number >= 1 && number <= static_cast<double>(shelf_.issue_count()))) return;
        const auto index = static_cast<std::size_t>(number) - 1;
        console_.show_where(AddressPart::kIssue, std::string(shelf_.place(index)));
        run_shelf_issue(console_, shelf_, index, run_issue_reader);
    }

    void find_text() {
        console_.end_line();
        console_.tab(kPromptColumn);
        console_.print("Find what? ");
        const std::optional<std::string> typed = console_.ask_text(kLongestQuery, last_query_);
        if (!typed || TextQuery(*typed).empty()) return;
        last_query_ = *typed;
        show_results(console_, shelf_, *typed, options_.results_while_searching);
    }

    Console& console_;
    const Bookshelf& shelf_;
    ShelfOptions options_;
    int page_ = 0;
    std::string last_query_;  // the text of the last search, shown again at the next F
};

}  // namespace

void run_shelf(Console& console, const Bookshelf& shelf, ShelfOptions options,
               const std::string& find) {
    console.set_graphics_screen();
    ShelfScreen(console, shelf, options).run(find);
    console.end_program();
}

void run_results(Console& console, const Bookshelf& shelf, const std::string& typed,
                 const ShelfOptions& options) {
    console.set_graphics_screen();
    show_results(console, shelf, typed, options.results_while_searching);
    console.end_program();
}

}  // namespace vortlen
