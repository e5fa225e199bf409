// The shelf library's shelf and search as the shelf screens see them: the issues in order, the
// results with their lines counted from 0 and their hits, and the end of the results.
#include "app/bookshelf/shelf_bookshelf.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "shelf/shelf_open.h"
#include "support/test_support.h"

namespace vortlen {
namespace {

// issue2 and issue10, each a folder with INDEX.DOC and one article.
class ShelfBookshelfTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* folder : {"issue10", "issue2"}) {
            std::filesystem::create_directory(temp_.path() / folder);
        }
        temp_.write_file("issue2/INDEX.DOC", "Issue two\r\nNEWS/TXT    The swap meet\r\n");
        temp_.write_file("issue2/NEWS.TXT", "Line one\r\nAt the swap\r\nmeet, and a swap.\r\n");
        temp_.write_file("issue10/INDEX.DOC", "Issue ten\r\nNEWS/TXT    News\r\n");
        temp_.write_file("issue10/NEWS.TXT", "No meeting.\r\n");
        const OpenedPath opened = open_path(temp_.path().string());
        ASSERT_TRUE(opened.shelf);
        shelf_ = std::make_unique<ShelfBookshelf>(opened.shelf);
    }

    TempDirectory temp_;
    std::unique_ptr<ShelfBookshelf> shelf_;
};

TEST_F(ShelfBookshelfTest, IssuesInTheShelfsOrderWithTheirTitles) {
    ASSERT_EQ(shelf_->issue_count(), 2u);
    EXPECT_EQ(shelf_->place(0), "issue2");
    EXPECT_EQ(shelf_->title(0), "Issue two");
    EXPECT_EQ(shelf_->place(1), "issue10");
    EXPECT_FALSE(shelf_->cut_short());
    EXPECT_FALSE(shelf_->open_issue(1)->names(0).empty());
}

TEST_F(ShelfBookshelfTest, ResultsCountLinesFromZeroAndKeepTheirHits) {
    const std::unique_ptr<BookshelfSearch> search = shelf_->search("  SWAP  meet ");
    struct Expected {
        std::string name;
        bool in_index;
        int line;
        std::string text;
        int first_hit;
        std::vector<std::pair<int, int>> hit_columns;
    };
    const std::vector<Expected> expected = {
        {"INDEX/DOC", true, 1, "NEWS/TXT    The swap meet", 16, {{16, 25}}},
        {"NEWS/TXT", false, 1, "At the swap", 7, {{7, 11}}},
    };
    for (std::size_t k = 0; k < expected.size(); ++k) {
        const FoundLine* found = search->wait_for(k);
        ASSERT_NE(found, nullptr) << k;
        EXPECT_EQ(found->issue, 0u);
        EXPECT_EQ(found->name, expected[k].name);
        EXPECT_EQ(found->in_index, expected[k].in_index);
        EXPECT_EQ(found->line, expected[k].line);
        EXPECT_EQ(found->text, expected[k].text);
        EXPECT_EQ(found->first_hit(), expected[k].first_hit);
        EXPECT_EQ(found->hit_columns, expected[k].hit_columns);
    }
    EXPECT_EQ(search->wait_for(expected.size()), nullptr);
    EXPECT_EQ(search->wait_for(SIZE_MAX), nullptr);
    search->wait_until_finished();
    EXPECT_TRUE(search->finished());
    EXPECT_EQ(search->known(), expected.size());
}

TEST_F(ShelfBookshelfTest, TimedWaitsSayWhetherTheResultOrTheEndCame) {
    using std::chrono::milliseconds;
    const std::unique_ptr<BookshelfSearch> search = shelf_->search("swap");
    // The waits run out or not as the workers go: only what they say once true is fixed.
    while (!search->wait_for(0, milliseconds(10))) {
    }
    EXPECT_GE(search->known(), 1u);
    while (!search->wait_for(SIZE_MAX, milliseconds(10))) {
    }
    EXPECT_TRUE(search->finished());
    EXPECT_EQ(search->known(), 3u);  // the index line and two of NEWS.TXT
    EXPECT_TRUE(search->wait_for(search->known(), milliseconds(0))) << "ended: no such result";
}

// What the searches could not search is gathered as each ends, each file once, without what the
// walk named already: the program names those when it ends.
TEST_F(ShelfBookshelfTest, SearchesKeepWhatTheyCouldNotSearchOnce) {
    std::filesystem::remove_all(temp_.path() / "issue10");
    EXPECT_TRUE(shelf_->search_problems().empty());
    for (int run = 0; run < 2; ++run) {
        const std::unique_ptr<BookshelfSearch> search = shelf_->search("swap");
        search->wait_until_finished();
    }
    ASSERT_EQ(shelf_->search_problems().size(), 1u);
    EXPECT_EQ(shelf_->search_problems().front().place, "issue10");
    EXPECT_FALSE(shelf_->search_problems().front().what.empty());

    // A file the walk could not read is the walk's to name, though the search meets it too.
    const TempDirectory other;
    std::filesystem::create_directory(other.path() / "issue");
    other.write_file("issue/INDEX.DOC", "Issue\r\nNEWS/TXT    News\r\n");
    other.write_file("issue/NEWS.TXT", "news\r\n");
    std::filesystem::resize_file(other.path() / "issue/NEWS.TXT", (std::uint64_t{64} << 20) + 1);
    std::filesystem::create_directory(other.path() / "second");
    other.write_file("second/INDEX.DOC", "Second\r\n");
    const OpenedPath opened = open_path(other.path().string());
    ASSERT_TRUE(opened.shelf);
    ASSERT_EQ(opened.shelf->problems().size(), 1u);
    const ShelfBookshelf walked(opened.shelf);
    walked.search("news")->wait_until_finished();
    EXPECT_TRUE(walked.search_problems().empty());
}

}  // namespace
}  // namespace vortlen
