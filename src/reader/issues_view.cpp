#include "reader/issues_view.h"

#include <algorithm>
#include <string>

#include "reader/menu.h"
#include "reader/shelf_pages.h"
#include "reader/shelf_rows.h"

namespace vortlen {

namespace {

class IssuesView final : public PagedScreen {
public:
    IssuesView(Console& console, const Bookshelf& shelf, const std::vector<IssueLines>& issues,
               std::string_view query)
        : console_(console), shelf_(shelf), issues_(issues), query_(query) {}

    std::optional<std::size_t> run() {
        run_paged(console_, *this);
        return chosen_;
    }

    void show_page() override {
        console_.show_where(AddressPart::kIssues, std::to_string(page_ + 1));
        console_.show_title();
        console_.clear_screen();
        const std::size_t first = static_cast<std::size_t>(page_) * kShelfPageRows;
        const std::size_t end = std::min(first + kShelfPageRows, issues_.size());
        for (std::size_t k = first; k < end; ++k) {
            const std::size_t issue = issues_[k].issue;
            console_.print(
                issue_lines_row(k + 1, shelf_.place(issue), shelf_.title(issue), issues_[k].lines));
            console_.end_line();
        }
        show_status_and_menu(console_, issues_status(issues_.size(), query_, page_ + 1, pages()),
                             "<N>ext page  <P>revious page  <Q>uit  <S>elect issue  <H>elp");
    }

    int page() const override { return page_; }
    int pages() const override { return page_count(issues_.size()); }
    void go_to_page(int page) override { page_ = page; }

    bool other_key(const std::string& key) override {
        if (is_key(key, 'I')) return true;
        if (!is_key(key, 'S')) return false;
        const double number = ask_below_menu(console_, "Which issue's lines");
        if (!(number >= 1 && number <= static_cast<double>(issues_.size()))) return false;
        chosen_ = issues_[static_cast<std::size_t>(number) - 1].first_result;
        return true;
    }

    std::string_view help_title() const override { return "The keys of the issues with lines"; }
    std::vector<KeyHelp> help() const override {
        std::vector<KeyHelp> rows = paging_help();
        rows.insert(rows.end(), {
                                    {"S", "select an issue: its number; the results page"},
                                    {"", "holding its first line"},
                                    {"H, ?", "these keys"},
                                    {"I, Q", "back to the lines"},
                                });
        return rows;
    }

private:
    Console& console_;
    const Bookshelf& shelf_;
    const std::vector<IssueLines>& issues_;
    std::string_view query_;
    int page_ = 0;
    std::optional<std::size_t> chosen_;
};

}  // namespace

std::optional<std::size_t> show_issues_view(Console& console, const Bookshelf& shelf,
                                            const std::vector<IssueLines>& issues,
                                            std::string_view query) {
    return IssuesView(console, shelf, issues, query).run();
}

}  // namespace vortlen
