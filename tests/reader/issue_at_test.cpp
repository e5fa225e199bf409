// One issue opened at a line (--at), against S on that entry and paging; with a text to find,
// its hits and N and P within the issue, against S on the results; the results at once (--find)
// against F and Enter; and the title that names where the reader is.
#include "reader/issue_at.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "reader/issue_fixture.h"
#include "reader/reader.h"
#include "reader/shelf_fixture.h"

namespace vortlen {
namespace {

// NEWS.TXT: 45 lines "Line 1" ..., "gold" on lines 3 and 30 (from 1); NOTES.TXT: "gold" on its
// one line; an index of 25 lines, "gold" on its 24th.
MemoryShelf one_issue(const std::string& place = "1984/issue10.dsk") {
    MemoryShelf shelf;
    std::vector<std::string> index = {"Issue one", "NEWS/TXT    The news", "PIC/HR      A picture",
                                      "NOTES/TXT   Notes"};
    for (int i = 5; i <= 25; ++i) index.push_back("Comment " + std::to_string(i));
    index[23] = "Comment with gold";
    std::vector<std::string> news;
    for (int i = 1; i <= 45; ++i) news.push_back("Line " + std::to_string(i));
    news[2] = "the gold rush";
    news[29] = "more gold";
    NamedFiles& files = shelf.add(place, "Issue one");
    files.add("INDEX.DOC", crlf_lines(index));
    files.add("NEWS.TXT", crlf_lines(news));
    files.add("NOTES.TXT", crlf_lines({"gold notes"}));
    return shelf;
}

struct AtRun {
    Bitmap last;
    std::optional<int> status;
    std::string title;
};

AtRun run_at(const MemoryShelf& shelf, const IssueAt& at, std::string_view keys) {
    HeadlessHost host;
    host.type(keys);
    AtRun run;
    try {
        run.status = run_program(
            host, *shelf.open_issue(0),
            [&](Console& console) {
                console.set_place("1984/issue10.dsk");
                run_issue_at(console, shelf, at);
            },
            nullptr);
    } catch (const KeysExhausted&) {
    }
    if (!host.frames().empty()) run.last = host.frames().back();
    run.title = host.title();
    return run;
}

Bitmap alone(const MemoryShelf& shelf, std::string_view keys) {
    HeadlessHost host;
    host.type(keys);
    EXPECT_THROW(run_program(host, *shelf.open_issue(0), run_reader, nullptr), KeysExhausted);
    return host.frames().back();
}

TEST(IssueAt, OpensAtThePageSOnTheEntryAndPagingShow) {
    const MemoryShelf shelf = one_issue();
    struct Case {
        IssueAt at;
        std::string keys;
        std::string alone_keys;
    };
    for (const Case& c : {
             Case{{"NEWS/TXT", 1, ""}, "", " S1\r"},
             Case{{"NEWS/TXT", 20, ""}, "", " S1\r"},
             Case{{"NEWS/TXT", 21, ""}, "", " S1\r "},
             Case{{"NEWS/TXT", 45, ""}, "", " S1\r  "},
             Case{{"NEWS/TXT", 25, ""}, " ", " S1\r  "},
             // Its Q, and its end, lead to the index.
             Case{{"NEWS/TXT", 25, ""}, "q", " S1\rq"},
             Case{{"NEWS/TXT", 25, ""}, "  ", " S1\rq"},
             Case{{"NOTES/TXT", 1, ""}, "", " S3\r"},
             Case{{"PIC/HR", 1, ""}, "", " S2\r"},
             Case{{"INDEX/DOC", 1, ""}, "", " "},
             Case{{"INDEX/DOC", 24, ""}, "", " N"},
             Case{{"INDEX/DOC", 24, ""}, "P", " NP"},
         }) {
        EXPECT_EQ(run_at(shelf, c.at, c.keys).last.bytes, alone(shelf, c.alone_keys).bytes)
            << c.at.name << ":" << c.at.line << " " << c.keys;
    }
    EXPECT_EQ(run_at(shelf, {"NEWS/TXT", 25, ""}, "qq").status, 0);
    // A name the issue has no file for: the report the viewer gives, status 1.
    EXPECT_EQ(run_at(shelf, {"GONE/TXT", 1, ""}, "").status, 1);
}

TEST(IssueAt, WithATextItsHitsAndNextAndPreviousHitAsOnTheResults) {
    const MemoryShelf shelf = one_issue();
    // The results of "gold": INDEX.DOC line 24, NEWS.TXT lines 3 and 30, NOTES.TXT line 1.
    const auto results = [&](const std::string& keys) {
        return run_shelf_typing(shelf, "Fgold\r" + keys).last_frame().bytes;
    };
    struct Case {
        IssueAt at;
        std::string keys;
        std::string on_results;
    };
    for (const Case& c : {
             Case{{"NEWS/TXT", 1, "gold"}, "", "S2\r"},
             Case{{"NEWS/TXT", 30, "gold"}, "", "S3\r"},
             Case{{"NEWS/TXT", 1, "gold"}, "N", "S3\r"},
             Case{{"NEWS/TXT", 1, "gold"}, "NN", "S4\r"},
             Case{{"NEWS/TXT", 1, "gold"}, "P", "S1\r"},
             Case{{"NOTES/TXT", 1, "gold"}, "PP", "S2\r"},
             Case{{"INDEX/DOC", 24, "gold"}, "", "S1\r"},
         }) {
        EXPECT_EQ(run_at(shelf, c.at, c.keys).last.bytes, results(c.on_results))
            << c.at.name << ":" << c.at.line << " " << c.keys;
    }
    // Q leads to the index, as without the text.
    EXPECT_EQ(run_at(shelf, {"NEWS/TXT", 1, "gold"}, "Nq").last.bytes, alone(shelf, " ").bytes);
}

TEST(FindAtOnce, TheResultsAsFAndEnterShowThem) {
    const MemoryShelf shelf = one_issue();
    const auto found_at_once = [&](std::string_view keys, bool results_only) {
        HeadlessHost host;
        host.type(keys);
        std::optional<int> status;
        try {
            status = run_program(
                host,
                [&](Console& console) {
                    if (results_only) run_results(console, shelf, "gold");
                    run_shelf(console, shelf, {}, "gold");
                },
                nullptr);
        } catch (const KeysExhausted&) {
        }
        return std::make_pair(host.frames().back(), status);
    };
    const Bitmap typed = run_shelf_typing(shelf, "Fgold\r").last_frame();
    EXPECT_EQ(found_at_once("", false).first.bytes, typed.bytes);
    EXPECT_EQ(found_at_once("", true).first.bytes, typed.bytes);
    EXPECT_EQ(found_at_once("S3\r", false).first.bytes,
              run_shelf_typing(shelf, "Fgold\rS3\r").last_frame().bytes);
    // Q: the shelf's page, whose F shows the text again; of one issue's results, the end.
    EXPECT_EQ(found_at_once("q", false).first.bytes,
              run_shelf_typing(shelf, "").last_frame().bytes);
    EXPECT_EQ(row_text(found_at_once("qF", false).first, 24),
              at_column(22, "Find what? gold\u2588"));
    EXPECT_EQ(found_at_once("q", true).second, 0);
}

TEST(Title, NamesTheIssuesPlaceAndTheEntryShown) {
    const MemoryShelf shelf = one_issue();
    struct Case {
        std::string keys;
        std::string title;
    };
    for (const Case& c : {
             Case{"", "VORTLEN"},
             Case{"S1\r", "VORTLEN - 1984/issue10.dsk"},
             Case{"S1\r S1\r", "VORTLEN - 1984/issue10.dsk - NEWS/TXT"},
             Case{"S1\r S2\r", "VORTLEN - 1984/issue10.dsk - PIC/HR"},
             Case{"S1\r S1\rq", "VORTLEN - 1984/issue10.dsk"},
             Case{"S1\r S1\rqq", "VORTLEN"},
             Case{"Fgold\r", "VORTLEN"},
             Case{"Fgold\rS3\r", "VORTLEN - 1984/issue10.dsk - NEWS/TXT"},
             Case{"Fgold\rS3\rN", "VORTLEN - 1984/issue10.dsk - NOTES/TXT"},
             Case{"Fgold\rS3\rq", "VORTLEN"},
             Case{"Fgold\rI", "VORTLEN"},
         }) {
        HeadlessHost host;
        host.type(c.keys);
        run_shelf_on(host, shelf);
        EXPECT_EQ(host.title(), c.title) << c.keys;
    }
    EXPECT_EQ(run_at(shelf, {"NEWS/TXT", 1, ""}, "").title,
              "VORTLEN - 1984/issue10.dsk - NEWS/TXT");
    EXPECT_EQ(run_at(shelf, {"NEWS/TXT", 1, ""}, "q").title, "VORTLEN - 1984/issue10.dsk");
    // One issue searched at a path ending in a dot is named by its folder, as it is alone.
    HeadlessHost host;
    host.type("Fgold\rS3\r");
    run_shelf_on(host, one_issue("1984/issue10/."));
    EXPECT_EQ(host.title(), "VORTLEN - 1984/issue10 - NEWS/TXT");
}

}  // namespace
}  // namespace vortlen
