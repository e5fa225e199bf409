// The shelf library's shelf and search as the reader's shelf screens see them (reader/bookshelf.h).
#pragma once

#include <cstdio>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <string_view>
#include <vector>

#include "reader/bookshelf.h"
#include "shelf/shelf.h"

namespace vortlen {

class ShelfBookshelf final : public Bookshelf {
public:
    explicit ShelfBookshelf(std::shared_ptr<const Shelf> shelf) : shelf_(std::move(shelf)) {
        // The walk's problems are named already: a search that meets them again adds nothing.
        for (const ShelfProblem& problem : shelf_->problems())
            searched_->named.emplace(problem.place, problem.what);
    }

    std::size_t issue_count() const override { return shelf_->issues().size(); }
    std::string_view place(std::size_t index) const override {
        return shelf_->issues()[index].place;
    }
    std::string_view title(std::size_t index) const override {
        return shelf_->issues()[index].title;
    }
    bool cut_short() const override { return shelf_->cut_short(); }
    std::size_t problem_count() const override { return shelf_->problems().size(); }
    BookshelfProblem problem(std::size_t index) const override {
        const ShelfProblem& problem = shelf_->problems()[index];
        return {problem.place, problem.what};
    }
    // Throws SourceError where the issue changed since the walk.
    std::shared_ptr<const IssueSource> open_issue(std::size_t index) const override {
        return shelf_->open_issue(index);
    }
    std::unique_ptr<BookshelfSearch> search(const std::string& typed) const override;

    // The files that the searches of this shelf could not search (what each had found of them
    // when it ended), each once, in the order they were met, without those the walk named: what
    // the program names when it ends, after the walk's problems.
    const std::vector<ShelfProblem>& search_problems() const { return searched_->problems; }

    // What the searches met, gathered as each ends. The screens run on one thread, and every
    // search ends on it.
    struct SearchedProblems {
        std::vector<ShelfProblem> problems;
        std::set<std::pair<std::string, std::string>> named;
        void add(const std::vector<ShelfProblem>& met);
    };

    const Shelf& shelf() const { return *shelf_; }

private:
    std::shared_ptr<const Shelf> shelf_;
    std::shared_ptr<SearchedProblems> searched_ = std::make_shared<SearchedProblems>();
};

// What a program says on `err` when a shelf read on its screens ends, once the display is back:
// the files the walk could not read, as --list names them, then those its searches could not
// search. Lines start with `program`.
void report_shelf_problems(std::FILE* err, const ShelfBookshelf& shelf,
                           std::string_view program = "vortlen");

}  // namespace vortlen
