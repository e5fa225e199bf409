// The index browser: pages of 20 numbered or indented lines, N and P, the menu, and Q.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "reader/issue_fixture.h"

namespace vortlen {
namespace {

// Index lines "Comment 1", "Comment 2", ... which show as "     Comment 1" and so on.
std::vector<std::string> comments(int count) {
    std::vector<std::string> lines;
    for (int i = 1; i <= count; ++i) lines.push_back("Comment " + std::to_string(i));
    return lines;
}

// The screen of one index page whose display rows each fit on a screen line: lines `first` to
// `last` of comments() on rows 1 onwards, and the menu.
std::string comment_page(int first, int last) {
    std::map<int, std::string> rows = {menu_row()};
    for (int i = first; i <= last; ++i) rows[i - first + 1] = "     Comment " + std::to_string(i);
    return screen_with(rows);
}

TEST(IndexBrowser, ShortIndexIsOnePageThatNextAndPreviousRedraw) {
    const IssueDirectory issue;
    issue.write_index(comments(3));
    const ReaderRun run = run_reader_typing(issue, " NPnp");
    ASSERT_FALSE(run.status);
    ASSERT_EQ(run.frames.size(), 6u);  // the title, then the menu five times
    for (std::size_t i = 1; i < run.frames.size(); ++i) {
        EXPECT_EQ(screen_text(run.frames[i]), comment_page(1, 3)) << "frame " << i;
    }
}

TEST(IndexBrowser, IndexOfExactlyTwentyLinesReachesAnEmptyLastPage) {
    const IssueDirectory issue;
    issue.write_index(comments(20));
    const ReaderRun run = run_reader_typing(issue, " NNP");
    ASSERT_EQ(run.frames.size(), 5u);
    EXPECT_EQ(screen_text(run.frames[1]), comment_page(1, 20));
    EXPECT_EQ(screen_text(run.frames[2]), screen_with({menu_row()}));  // page 1: 21 empty rows
    EXPECT_EQ(screen_text(run.frames[3]), screen_with({menu_row()}));  // N stops at the last page
    EXPECT_EQ(screen_text(run.frames[4]), comment_page(1, 20));
}

TEST(IndexBrowser, FortyFiveLinesArePagedTwentyAtATime) {
    const IssueDirectory issue;
    issue.write_index(comments(45));
    const ReaderRun run = run_reader_typing(issue, " nnnPPP");
    const std::vector<std::string> expected = {
        comment_page(1, 20),  comment_page(21, 40), comment_page(41, 45), comment_page(41, 45),
        comment_page(21, 40), comment_page(1, 20),  comment_page(1, 20)};
    ASSERT_EQ(run.frames.size(), expected.size() + 1);
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(screen_text(run.frames[i + 1]), expected[i]) << "after key " << i;
    }
}

TEST(IndexBrowser, EntriesAreNumberedToEndInColumnThreeAndCommentsIndentedByFive) {
    const IssueDirectory issue;
    std::vector<std::string> lines = {"Issue 7 of the magazine"};
    for (int i = 1; i <= 11; ++i) lines.push_back("PART" + std::to_string(i) + "/TXT   Part");
    lines.push_back("");
    issue.write_index(lines);
    const Bitmap screen = run_reader_typing(issue, " ").last_frame();
    EXPECT_EQ(row_text(screen, 1), "     Issue 7 of the magazine");
    EXPECT_EQ(row_text(screen, 2), "  1) PART1/TXT   Part");
    EXPECT_EQ(row_text(screen, 10), "  9) PART9/TXT   Part");
    EXPECT_EQ(row_text(screen, 11), " 10) PART10/TXT   Part");
    EXPECT_EQ(row_text(screen, 12), " 11) PART11/TXT   Part");
    EXPECT_EQ(row_text(screen, 13), "");
    EXPECT_EQ(row_text(screen, 23), at_column(5, kMenu));
}

// Only the first 12 characters decide whether a line names a file, and case matters.
TEST(IndexBrowser, LinesAreClassifiedByTheirFirstTwelveCharacters) {
    const IssueDirectory issue;
    issue.write_index({
        "NEWS/txt    lower-case extension",
        "                   NOTES/TXT from column 20",
        "ABCDEFGHIJ/TXT the mark runs past column 12",
        "ABCDEFGH/DOC the mark ends in column 12",
        "PIC/HR",
        "A/HR",
        "OLD/TXT",
    });
    const Bitmap screen = run_reader_typing(issue, " ").last_frame();
    EXPECT_EQ(screen_text(screen),
              screen_with({{1, "     NEWS/txt    lower-case extension"},
                           {2, "                        NOTES/TXT from column 20"},
                           {3, "     ABCDEFGHIJ/TXT the mark runs past column 12"},
                           {4, "  1) ABCDEFGH/DOC the mark ends in column 12"},
                           {5, "  2) PIC/HR"},
                           {6, "  3) A/HR"},
                           {7, "  4) OLD/TXT"},
                           menu_row()}));
}

// With its 5-character prefix and the blank the renderer adds, a 74-character line reaches
// column 80 and wraps; 73 characters still fit.
TEST(IndexBrowser, LineOfSeventyFourCharactersTakesTwoScreenRows) {
    const IssueDirectory issue;
    const std::string fits(73, 'a');
    const std::string wraps(74, 'b');
    issue.write_index({fits, wraps, "after"});
    const Bitmap screen = run_reader_typing(issue, " ").last_frame();
    EXPECT_EQ(screen_text(screen), screen_with({{1, "     " + fits},
                                                {2, "     " + wraps},
                                                {4, "     after"},
                                                {24, at_column(5, kMenu)}}));
}

TEST(IndexBrowser, TwoWrappingLinesScrollTheTopOfThePageOffWhenTheMenuIsShown) {
    const IssueDirectory issue;
    const std::string wraps(74, 'w');
    issue.write_index({"top", wraps, wraps, "after"});
    const Bitmap screen = run_reader_typing(issue, " ").last_frame();
    EXPECT_EQ(screen_text(screen), screen_with({{1, "     " + wraps},
                                                {3, "     " + wraps},
                                                {5, "     after"},
                                                {24, at_column(5, kMenu)}}));
}

// The question stands on row 24 from column 22, the typing cursor (an inverted blank) after it.
TEST(IndexBrowser, SelectAsksForTheFileNumberBelowTheMenu) {
    const IssueDirectory issue;
    issue.write_index(comments(3));
    for (const char* select : {" S", " s"}) {
        const Bitmap screen = run_reader_typing(issue, select).last_frame();
        EXPECT_EQ(row_text(screen, 23), at_column(5, kMenu)) << select;
        EXPECT_EQ(row_text(screen, 24), at_column(22, "Which file to read? \u2588")) << select;
    }
}

TEST(IndexBrowser, QuitClearsTheScreenAndEndsWithStatusZero) {
    for (const char* keys : {" Q", " q", " NQ"}) {
        const IssueDirectory issue;
        issue.write_index(comments(25));
        const ReaderRun run = run_reader_typing(issue, keys);
        ASSERT_TRUE(run.status) << keys;
        EXPECT_EQ(*run.status, 0) << keys;
        ASSERT_TRUE(run.restored);
        EXPECT_EQ(*run.restored, Bitmap{}) << keys;
        EXPECT_EQ(run.report, "") << keys;
    }
}

TEST(IndexBrowser, BlockGraphicsInAnIndexLineAreDrawnIntoTheirCells) {
    const IssueDirectory issue;
    issue.write_index(
        {"\x81\xbf\x80"
         "A\x95\xaa\xc0Z"});
    const Bitmap screen = run_reader_typing(issue, " ").last_frame();
    // Patterns 1 (top left), 63 (full), 0, then the left and right columns; 192 is a blank cell.
    EXPECT_EQ(row_text(screen, 1), "     \U0001FB00\u2588 A\u258C\u2590 Z");
}

}  // namespace
}  // namespace vortlen
