#include "app/bookshelf/shelf_bookshelf.h"

#include <cstdint>

#include "search/text_search.h"
#include "shelf/problem_report.h"
#include "shelf/shelf_search.h"

namespace vortlen {

namespace {

// The shelf library's search on its worker threads. The screens ask for its results from their
// own thread only, one at a time, so the one line made for them needs no lock of its own.
class SearchOfShelf final : public BookshelfSearch {
public:
    SearchOfShelf(std::shared_ptr<const Shelf> shelf, const std::string& typed,
                  std::shared_ptr<ShelfBookshelf::SearchedProblems> met)
        : search_(std::move(shelf), TextQuery(typed)), met_(std::move(met)) {}
    ~SearchOfShelf() override {
        search_.cancel();
        met_->add(search_.problems());
    }
    SearchOfShelf(const SearchOfShelf&) = delete;
    SearchOfShelf& operator=(const SearchOfShelf&) = delete;

    const FoundLine* wait_for(std::size_t index) override {
        if (index == SIZE_MAX || search_.wait_for(index + 1) <= index) return nullptr;
        line_ = search_.result(index);
        return &line_;
    }
    bool wait_for(std::size_t index, std::chrono::milliseconds timeout) override {
        const std::size_t count = index == SIZE_MAX ? SIZE_MAX : index + 1;
        return search_.wait_for(count, timeout) >= count || search_.finished();
    }
    void wait_until_finished() override { search_.wait_for(SIZE_MAX); }
    bool finished() const override { return search_.finished(); }
    std::size_t known() const override { return search_.known(); }
    std::size_t problem_count() const override { return search_.problems().size(); }
    std::size_t issue_of(std::size_t index) override { return search_.issue_of(index); }

private:
    ShelfSearch search_;
    std::shared_ptr<ShelfBookshelf::SearchedProblems> met_;
    FoundLine line_;  // the result last asked for
};

}  // namespace

void ShelfBookshelf::SearchedProblems::add(const std::vector<ShelfProblem>& met) {
    for (const ShelfProblem& problem : met) {
        if (named.emplace(problem.place, problem.what).second) problems.push_back(problem);
    }
}

void report_shelf_problems(std::FILE* err, const ShelfBookshelf& shelf, std::string_view program) {
    report_problems(err, shelf.shelf(), program);
    for (const ShelfProblem& problem : shelf.search_problems())
        report(err, problem.place, problem.what, program);
}

std::unique_ptr<BookshelfSearch> ShelfBookshelf::search(const std::string& typed) const {
    return std::make_unique<SearchOfShelf>(shelf_, typed, searched_);
}

}  // namespace vortlen
