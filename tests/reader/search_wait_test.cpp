// The results screen while its search is still under way: the host looks outside every so often,
// so that Ctrl-C or a signal ends the program at once (the search given up), and keys typed
// meanwhile are kept, in order, for the screen that follows.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "console/errors.h"
#include "reader/issue_fixture.h"
#include "reader/shelf_fixture.h"

namespace vortlen {
namespace {

// What the test knows of the one search it lets run: whether it was let finish, and whether
// the screen gave it up (destroyed it) before that.
struct SearchState {
    bool released = false;
    bool destroyed_unfinished = false;
};

// A search that knows its first `shown` results at once and the rest only once released: until
// then every timed wait runs out.
class HeldSearch final : public BookshelfSearch {
public:
    HeldSearch(std::unique_ptr<BookshelfSearch> whole, std::size_t shown,
               std::shared_ptr<SearchState> state)
        : whole_(std::move(whole)), shown_(shown), state_(std::move(state)) {}
    ~HeldSearch() override {
        if (!state_->released) state_->destroyed_unfinished = true;
    }

    const FoundLine* wait_for(std::size_t index) override {
        if (!state_->released && index >= shown_)
            throw std::logic_error("blocked on a held search");
        return whole_->wait_for(index);
    }
    bool wait_for(std::size_t index, std::chrono::milliseconds) override {
        return state_->released || index < known();
    }
    void wait_until_finished() override { throw std::logic_error("blocked on a held search"); }
    bool finished() const override { return state_->released; }
    std::size_t known() const override {
        return state_->released ? whole_->known() : std::min(shown_, whole_->known());
    }
    std::size_t problem_count() const override { return 0; }

private:
    std::unique_ptr<BookshelfSearch> whole_;
    std::size_t shown_ = 0;
    std::shared_ptr<SearchState> state_;
};

// A shelf of `issues` issues, each with one line of "Issue", whose search is held.
class HeldShelf final : public Bookshelf {
public:
    HeldShelf(int issues, std::size_t shown) : shown_(shown) {
        for (int i = 1; i <= issues; ++i) {
            shelf_.add("issue" + std::to_string(i), "Issue")
                .add("INDEX.DOC", crlf_lines({"Issue"}));
        }
    }
    std::size_t issue_count() const override { return shelf_.issue_count(); }
    std::string_view place(std::size_t index) const override { return shelf_.place(index); }
    std::string_view title(std::size_t index) const override { return shelf_.title(index); }
    bool cut_short() const override { return false; }
    std::size_t problem_count() const override { return 0; }
    BookshelfProblem problem(std::size_t) const override { return {}; }
    std::shared_ptr<const IssueSource> open_issue(std::size_t index) const override {
        return shelf_.open_issue(index);
    }
    std::unique_ptr<BookshelfSearch> search(const std::string& typed) const override {
        return std::make_unique<HeldSearch>(shelf_.search(typed), shown_, state);
    }

    std::shared_ptr<SearchState> state = std::make_shared<SearchState>();

private:
    MemoryShelf shelf_;
    std::size_t shown_ = 0;
};

// A headless host with a world outside: each look outside takes the next step of a script (a
// key typed, nothing, the search let finish, Ctrl-C), and a look past its end is a fault.
class OutsideHost final : public HeadlessHost {
public:
    using Step = std::function<std::optional<Key>()>;

    explicit OutsideHost(std::vector<Step> steps) : steps_(steps.begin(), steps.end()) {}

    std::optional<Key> poll_now(const Bitmap&) override {
        ++looks;
        if (steps_.empty()) throw std::logic_error("looked outside past the script");
        const Step step = steps_.front();
        steps_.pop_front();
        return step();
    }

    int looks = 0;

private:
    std::deque<Step> steps_;
};

OutsideHost::Step typed(char c) {
    return [c] { return std::optional<Key>(Key::character(static_cast<std::uint8_t>(c))); };
}
const OutsideHost::Step kNothing = [] { return std::optional<Key>(); };
OutsideHost::Step ended_by(int status) {
    return [status]() -> std::optional<Key> { throw ProgramExit{status}; };
}

std::string status_row(const Bitmap& screen) { return marked_row(screen, 22); }

TEST(SearchWait, AnEndFromOutsideEndsTheProgramMidSearchWithItsStatus) {
    struct Case {
        bool while_searching;
        int status;  // Ctrl-C's, SIGTERM's
    };
    for (const Case& c : {Case{false, 130}, Case{true, 143}}) {
        SCOPED_TRACE(c.while_searching ? "pages while searching" : "pages once searched");
        HeldShelf shelf(45, 20);
        OutsideHost host({kNothing, typed('N'), kNothing, ended_by(c.status)});
        host.type("FIssue\r");
        const ShelfRun run =
            run_shelf_on(host, shelf, {.results_while_searching = c.while_searching});
        EXPECT_EQ(run.status, c.status);
        EXPECT_EQ(host.looks, 4);
        EXPECT_TRUE(shelf.state->destroyed_unfinished) << "the search given up";
        ASSERT_TRUE(host.restored_screen().has_value());
        if (c.while_searching) {
            EXPECT_EQ(status_row(run.last_frame()),
                      at_column(5,
                                "Searching... 20 lines in 20 issues so far for \"Issue\", "
                                "page 1 of 1"));
        } else {
            EXPECT_EQ(status_row(run.last_frame()).find("for \"Issue\""), std::string::npos)
                << "no results page shown";
        }
    }
}

TEST(SearchWait, QOrEscTypedDuringTheSearchGivesItUpAndShowsTheShelfAtOnce) {
    struct Case {
        const char* what;
        Key key;
        bool while_searching;
    };
    for (const Case& c :
         {Case{"Q", Key::character('Q'), true}, Case{"q", Key::character('q'), false},
          Case{"Esc", Key::character(27), true}}) {
        SCOPED_TRACE(c.what);
        HeldShelf shelf(45, 20);
        // The N typed before it is given up with the search: the shelf stays at its first page.
        OutsideHost host(
            {kNothing, typed('N'), [&c] { return std::optional<Key>(c.key); }, kNothing});
        host.type("FIssue\r");
        const ShelfRun run =
            run_shelf_on(host, shelf, {.results_while_searching = c.while_searching});
        EXPECT_FALSE(run.status.has_value()) << "the shelf waits for a key";
        EXPECT_EQ(host.looks, 4) << "no look outside after the one that took the key";
        EXPECT_TRUE(shelf.state->destroyed_unfinished) << "the search given up";
        EXPECT_EQ(status_row(run.last_frame()),
                  at_column(5, "45 issues on the shelf, page 1 of 3"));
    }
}

TEST(SearchWait, KeysTypedDuringTheSearchAreKeptInOrderForTheResults) {
    HeldShelf shelf(65, 20);
    std::shared_ptr<SearchState> state = shelf.state;
    const OutsideHost::Step release = [state] {
        state->released = true;
        return std::optional<Key>();
    };
    // P at page 1 stays there, then N N: page 3; then the key the host hands over next, P.
    OutsideHost host({typed('P'), typed('N'), kNothing, typed('N'), release});
    host.type("FIssue\r");
    host.type("P");
    const ShelfRun run = run_shelf_on(host, shelf);
    EXPECT_FALSE(run.status.has_value()) << "waits for a key";
    EXPECT_FALSE(shelf.state->destroyed_unfinished);
    ASSERT_GE(run.frames.size(), 5u);
    std::vector<std::string> statuses;
    for (std::size_t i = run.frames.size() - 5; i < run.frames.size(); ++i) {
        statuses.push_back(status_row(run.frames[i]));
    }
    const auto page = [](int n) {
        return at_column(
            5, "65 lines in 65 issues for \"Issue\", page " + std::to_string(n) + " of 4");
    };
    EXPECT_EQ(statuses, (std::vector<std::string>{page(1), page(1), page(2), page(3), page(2)}));
}

TEST(SearchWait, AnAnswerTypedDuringTheSearchIsKeptForTheQuestion) {
    HeldShelf shelf(65, 20);
    std::shared_ptr<SearchState> state = shelf.state;
    const OutsideHost::Step release = [state] {
        state->released = true;
        return std::optional<Key>();
    };
    // G asks which page; 3 and Enter answer it, all typed before the search has ended.
    OutsideHost host({typed('G'), typed('3'), typed('\r'), release});
    host.type("FIssue\r");
    const ShelfRun run = run_shelf_on(host, shelf, {.results_while_searching = true});
    EXPECT_FALSE(run.status.has_value()) << "waits for a key";
    EXPECT_EQ(status_row(run.last_frame()),
              at_column(5, "65 lines in 65 issues for \"Issue\", page 3 of 4"));
}

}  // namespace
}  // namespace vortlen
