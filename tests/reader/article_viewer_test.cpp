// The article viewer: pages of 20 file lines, the continue prompt, Q, and the end message.
#include <gtest/gtest.h>

#include <string>

#include "reader/issue_fixture.h"

namespace vortlen {
namespace {

// An issue with one article, NEWS.TXT, as entry 1 (its name padded with four blanks).
void write_issue_with_article(const IssueDirectory& issue, std::string_view article) {
    issue.write_index({"NEWS/TXT    The news of the month"});
    issue.write("NEWS.TXT", article);
}

// Lines "Line 1" ... "Line count", each ended by CR LF.
std::string numbered_lines(int count) {
    std::string text;
    for (int i = 1; i <= count; ++i) text += "Line " + std::to_string(i) + "\r\n";
    return text;
}

// Lines `first` to `last` on rows 1 onwards, then `rest`.
std::string article_page(int first, int last, std::map<int, std::string> rest) {
    for (int i = first; i <= last; ++i) rest[i - first + 1] = "Line " + std::to_string(i);
    return screen_with(rest);
}

std::pair<const int, std::string> continue_row() { return {22, at_column(14, kContinuePrompt)}; }

// "End of NEWS.TXT", the name's four blanks and three more, then "Press a key...".
std::pair<const int, std::string> end_row(int row) {
    return {row, at_column(15, "End of NEWS.TXT       Press a key...")};
}

// Selects entry 1, then presses `keys`.
ReaderRun read_article(const IssueDirectory& issue, std::string_view keys) {
    return run_reader_typing(issue, " S1\r" + std::string(keys));
}

TEST(ArticleViewer, FortyFiveLinesShowAsPagesOfTwentyTwentyAndFive) {
    const IssueDirectory issue;
    write_issue_with_article(issue, numbered_lines(45));
    const ReaderRun run = read_article(issue, "  ");
    // The title, the menu, two keys of the number question, then the three article pages.
    ASSERT_EQ(run.frames.size(), 7u);
    EXPECT_EQ(screen_text(run.frames[4]), article_page(1, 20, {continue_row()}));
    EXPECT_EQ(screen_text(run.frames[5]), article_page(21, 40, {continue_row()}));
    EXPECT_EQ(screen_text(run.frames[6]), article_page(41, 45, {end_row(7)}));
}

TEST(ArticleViewer, AfterTheEndMessageAKeyReturnsToTheIndex) {
    const IssueDirectory issue;
    write_issue_with_article(issue, numbered_lines(3));
    const ReaderRun run = read_article(issue, " ");
    ASSERT_EQ(run.frames.size(), 6u);
    EXPECT_EQ(screen_text(run.frames[4]), article_page(1, 3, {end_row(5)}));
    EXPECT_EQ(screen_text(run.last_frame()),
              screen_with({{1, "  1) NEWS/TXT    The news of the month"}, menu_row()}));
}

TEST(ArticleViewer, ArticleOfExactlyTwentyLinesEndsOnAScreenWithOnlyTheEndMessage) {
    const IssueDirectory issue;
    write_issue_with_article(issue, numbered_lines(20));
    const ReaderRun run = read_article(issue, " ");
    ASSERT_EQ(run.frames.size(), 6u);
    EXPECT_EQ(screen_text(run.frames[4]), article_page(1, 20, {continue_row()}));
    EXPECT_EQ(screen_text(run.frames[5]), screen_with({end_row(2)}));
}

TEST(ArticleViewer, EmptyArticleShowsOnlyTheEndMessage) {
    const IssueDirectory issue;
    write_issue_with_article(issue, "");
    EXPECT_EQ(screen_text(read_article(issue, "").last_frame()), screen_with({end_row(2)}));
}

TEST(ArticleViewer, QAtThePromptReturnsToTheIndexAtOnce) {
    for (const char* quit : {"Q", "q"}) {
        const IssueDirectory issue;
        write_issue_with_article(issue, numbered_lines(45));
        const ReaderRun run = read_article(issue, quit);
        ASSERT_EQ(run.frames.size(), 6u) << quit;
        EXPECT_EQ(screen_text(run.last_frame()),
                  screen_with({{1, "  1) NEWS/TXT    The news of the month"}, menu_row()}))
            << quit;
    }
}

TEST(ArticleViewer, ByteOneAhEndsTheArticleThere) {
    const IssueDirectory issue;
    write_issue_with_article(issue, "Line 1\r\nLine 2\r\n\x1aLine 3\r\n");
    EXPECT_EQ(screen_text(read_article(issue, "").last_frame()), article_page(1, 2, {end_row(4)}));
}

// Without a CR the whole file is one line; each LF printed starts a new screen line.
TEST(ArticleViewer, LineFeedOnlyLinesAreOneFileLineBrokenByTheLineFeeds) {
    const IssueDirectory issue;
    write_issue_with_article(issue, "Line 1\nLine 2\nLine 3\n");
    EXPECT_EQ(screen_text(read_article(issue, "").last_frame()), article_page(1, 3, {end_row(6)}));
}

TEST(ArticleViewer, BlockGraphicsInTheTextAreDrawn) {
    const IssueDirectory issue;
    write_issue_with_article(issue, "\xbf\xbf\xbf Title\r\n");
    EXPECT_EQ(row_text(read_article(issue, "").last_frame(), 1), "\u2588\u2588\u2588 Title");
}

// A key other than N, P, Q and S shows the last selection again, without a prompt; so does a
// key that gives two characters.
TEST(ArticleViewer, AnotherKeyAtTheMenuShowsTheSameEntryAgain) {
    const IssueDirectory issue;
    issue.write_index({"NEWS/TXT    The news", "MORE/TXT    More"});
    issue.write("NEWS.TXT", "News\r\n");
    issue.write("MORE.TXT", "More\r\n");
    HeadlessHost host;
    host.type(" S2\r x ");
    host.type(Key::extended(72));  // up arrow
    const ReaderRun run = run_reader_on(host, issue);
    const std::string more_end =
        screen_with({{1, "More"}, {3, at_column(15, "End of MORE.TXT       Press a key...")}});
    ASSERT_EQ(run.frames.size(), 9u);
    EXPECT_EQ(screen_text(run.frames[4]), more_end);  // selected
    EXPECT_EQ(screen_text(run.frames[6]), more_end);  // x
    EXPECT_EQ(screen_text(run.frames[8]), more_end);  // the arrow key
}

TEST(ArticleViewer, MissingArticleIsFatalErrorFiftyThree) {
    const IssueDirectory issue;
    issue.write_index({"GONE/TXT    Not on the disk"});
    const ReaderRun run = run_reader_typing(issue, " S1\r");
    ASSERT_TRUE(run.status);
    EXPECT_EQ(*run.status, 1);
    EXPECT_EQ(run.report.rfind("Error 53 at pgm-ctr: 210 (", 0), 0u) << run.report;
}

}  // namespace
}  // namespace vortlen
