// How the reader ends on a bad issue (the fatal report), and the two mends: a selection that
// names no entry only redraws the index, and a missing picture is shown blank and not created.
#include <gtest/gtest.h>

#include <string>

#include "reader/issue_fixture.h"

namespace vortlen {
namespace {

struct FatalCase {
    const char* what;
    std::optional<std::string> index;  // INDEX.DOC's bytes; none for a missing index
    const char* screen_report;         // row 2 of the screen just before the restore
    const char* report_start;          // the start of the line on standard error
};

TEST(ReaderFailures, BadIndexEndsWithTheFatalReport) {
    const FatalCase cases[] = {
        {"missing", std::nullopt, "Error 53  at pgm-ctr: 110", "Error 53 at pgm-ctr: 110 ("},
        {"empty", "", "Error 62  at pgm-ctr: 120", "Error 62 at pgm-ctr: 120 ("},
        {"1Ah first", "\x1aNEWS/TXT\r\n", "Error 62  at pgm-ctr: 120",
         "Error 62 at pgm-ctr: 120 ("},
    };
    for (const FatalCase& c : cases) {
        const IssueDirectory issue;
        if (c.index) issue.write("INDEX.DOC", *c.index);
        const ReaderRun run = run_reader_typing(issue, " ");
        ASSERT_TRUE(run.status) << c.what;
        EXPECT_EQ(*run.status, 1) << c.what;
        ASSERT_TRUE(run.restored) << c.what;
        // The screen was cleared after the title; the report follows a line end.
        EXPECT_EQ(screen_text(*run.restored), screen_with({{2, c.screen_report}})) << c.what;
        EXPECT_EQ(run.report.rfind(c.report_start, 0), 0u) << c.what << ": " << run.report;
        EXPECT_EQ(run.report.find('\n'), run.report.size() - 1) << c.what << ": one line";
    }
}

TEST(ReaderFailures, MissingIndexNamesTheFile) {
    const IssueDirectory issue;
    const ReaderRun run = run_reader_typing(issue, " ");
    EXPECT_NE(run.report.find("INDEX.DOC"), std::string::npos) << run.report;
}

// The index of the mend tests: three articles.
void write_three_articles(const IssueDirectory& issue) {
    issue.write_index({"ONE/TXT     First", "TWO/TXT     Second", "SIX/TXT     Third"});
    issue.write("ONE.TXT", "One\r\n");
    issue.write("TWO.TXT", "Two\r\n");
    issue.write("SIX.TXT", "Six\r\n");
}

std::string three_articles_index() {
    return screen_with({{1, "  1) ONE/TXT     First"},
                        {2, "  2) TWO/TXT     Second"},
                        {3, "  3) SIX/TXT     Third"},
                        menu_row()});
}

// A selection that names no entry shows nothing: the browser clears the screen and shows the
// page again, and the program goes on.
TEST(SelectionMend, SelectionNamingNoEntryRedrawsTheIndex) {
    for (const char* answer :
         {"0", "", "abc", "-1", "-32768", "4", "32767", "40000", "-40000", "1E10", "&HFFFF"}) {
        const IssueDirectory issue;
        write_three_articles(issue);
        const ReaderRun run = run_reader_typing(issue, " S" + std::string(answer) + "\r");
        EXPECT_FALSE(run.status) << '"' << answer << '"';
        EXPECT_EQ(screen_text(run.last_frame()), three_articles_index()) << '"' << answer << '"';
    }
}

// Before any selection the selected entry is 0: a stray key redraws the index.
TEST(SelectionMend, StrayKeyBeforeAnySelectionRedrawsTheIndex) {
    const IssueDirectory issue;
    write_three_articles(issue);
    const ReaderRun run = run_reader_typing(issue, " x\r");
    ASSERT_FALSE(run.status);
    ASSERT_EQ(run.frames.size(), 4u);
    EXPECT_EQ(screen_text(run.frames[2]), three_articles_index());
    EXPECT_EQ(screen_text(run.frames[3]), three_articles_index());
}

// The selection that named no entry is kept: another key after it shows nothing either, while
// a good selection after a bad one shows its article.
TEST(SelectionMend, BadSelectionIsKeptAndAGoodOneStillWorks) {
    const IssueDirectory issue;
    write_three_articles(issue);
    const ReaderRun run = run_reader_typing(issue, " S9\rxS2\r");
    ASSERT_EQ(run.frames.size(), 9u);
    EXPECT_EQ(screen_text(run.frames[4]), three_articles_index());  // after 9
    EXPECT_EQ(screen_text(run.frames[5]), three_articles_index());  // after x
    EXPECT_EQ(
        screen_text(run.last_frame()),
        screen_with({{1, "Two"}, {3, at_column(15, "End of TWO.TXT        Press a key...")}}));
}

// A missing picture reads as empty: the cleared screen, the usual wait, and no file made.
TEST(PictureMend, MissingPictureShowsABlankScreenAndCreatesNothing) {
    const IssueDirectory issue;
    issue.write_index({"GONE/HR     Not on the disk"});
    const ReaderRun waiting = run_reader_typing(issue, " S1\r");
    ASSERT_FALSE(waiting.status);
    EXPECT_EQ(waiting.last_frame(), Bitmap{});
    EXPECT_EQ(issue.names(), std::vector<std::string>{"INDEX.DOC"});

    WaitingOnlyHost host;
    host.type(" S1\rx");
    const ReaderRun back = run_reader_on(host, issue);
    EXPECT_EQ(screen_text(back.last_frame()),
              screen_with({{1, "  1) GONE/HR     Not on the disk"}, menu_row()}));
    EXPECT_EQ(issue.names(), std::vector<std::string>{"INDEX.DOC"});
}

TEST(PictureMend, ReadOnlyPictureIsShown) {
    const IssueDirectory issue;
    issue.write_index({"PIC/HR"});
    issue.write("PIC.HR", std::string(80, '\xff'));
    std::filesystem::permissions(issue.path() / "PIC.HR", std::filesystem::perms::owner_read);
    const Bitmap screen = run_reader_typing(issue, " S1\r").last_frame();
    EXPECT_TRUE(screen.pixel(0, 0) && screen.pixel(639, 0) && !screen.pixel(0, 1));
}

}  // namespace
}  // namespace vortlen
