// The search over issues: which files are searched and in what order, the lines and hits it
// hands out, and the results of a whole shelf in order as they become known.
#include "shelf/shelf_search.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <atomic>
#include <cstdint>
#include <deque>
#include <string>

#include "search/result_sink.h"
#include "shelf/issue_scan.h"
#include "shelf/path_search.h"
#include "shelf/shelf_fixtures.h"
#include "shelf/shelf_open.h"
#include "shelf/walk_order.h"
#include "shelf/worker_pool.h"
#include "source/directory_source.h"
#include "support/test_support.h"

namespace vortlen {
namespace {

namespace fs = std::filesystem;

// NAME:LINE:TEXT[columns] for each line found.
std::string found_in(const IssueSource& issue, std::string_view typed) {
    const TextQuery query(typed);
    std::string text;
    scan_issue(issue, &query, [&](const FoundLine& line) {
        text += std::string(line.name) + ":" + std::to_string(line.line + 1) + ":" +
                std::string(line.text);
        for (const auto& [begin, end] : line.hit_columns) {
            text += "[" + std::to_string(begin) + "," + std::to_string(end) + ")";
        }
        text += "\n";
    });
    return text;
}

TEST(IssueSearch, SearchesTheIndexThenEachArticleOnceInTheOrderOfItsFirstEntry) {
    struct Case {
        const char* what;
        std::string index;
        Files files;
        const char* typed;
        const char* expected;
    };
    const Case cases[] = {
        {"IndexLinesAndArticles",
         "Swap issue\rNEWS/TXT    the swap meet\rMORE/TXT\r",
         {{"NEWS.TXT", bytes_of("First\rA swap meet\r")}, {"MORE.TXT", bytes_of("swap\r")}},
         "swap",
         "INDEX/DOC:1:Swap issue[0,4)\nINDEX/DOC:2:NEWS/TXT    the swap meet[16,20)\n"
         "NEWS/TXT:2:A swap meet[2,6)\nMORE/TXT:1:swap[0,4)\n"},
        {"PicturesAreNotSearched",
         "PIC/HR\rART/TXT\rPIC/TXT.HR\r",
         {{"PIC.HR", bytes_of("swap\r")},
          {"ART.TXT", bytes_of("swap\r")},
          {"PIC.TXT.HR", bytes_of("swap\r")}},
         "swap",
         "ART/TXT:1:swap[0,4)\n"},
        {"MissingFilesArePassedOver",
         "GONE/TXT\rHERE/TXT\r",
         {{"HERE.TXT", bytes_of("swap\r")}},
         "swap",
         "HERE/TXT:1:swap[0,4)\n"},
        {"AFileNamedTwiceIsSearchedOnceAtItsFirstEntry",
         "B/TXT\rA/TXT\rb/TXT       again\r",
         {{"A.TXT", bytes_of("swap a\r")}, {"B.TXT", bytes_of("swap b\r")}},
         "swap",
         "B/TXT:1:swap b[0,4)\nA/TXT:1:swap a[0,4)\n"},
        {"ALowerCaseExtensionIsNoEntry",
         "news/txt\r",
         {{"NEWS.TXT", bytes_of("swap\r")}},
         "swap",
         ""},
        {"AHitAcrossALineEndBelongsToItsFirstLine",
         "X/TXT\r",
         {{"X.TXT", bytes_of("the swap\rmeet is on\r")}},
         "swap meet",
         "X/TXT:1:the swap[4,8)\n"},
        {"SeveralHitsOnALineAreOneResult",
         "X/TXT\r",
         {{"X.TXT", bytes_of("a swap, a SWAP\rno\rswap\r")}},
         "swap",
         "X/TXT:1:a swap, a SWAP[2,6)[10,14)\nX/TXT:3:swap[0,4)\n"},
        {"PiecesOf255CountAsLines",
         "X/TXT\r",
         {{"X.TXT", bytes_of(std::string(255, 'a') + "swap\r")}},
         "swap",
         "X/TXT:2:swap[0,4)\n"},
        {"TheLineReadersRules",
         "X/TXT\r",
         {{"X.TXT", bytes_of("one\r\n\ntwo swap\r\x1a swap after the end\r")}},
         "swap",
         "X/TXT:2:two swap[4,8)\n"},
    };
    for (const Case& c : cases) {
        Files files = c.files;
        files.insert(files.begin(), {"INDEX.DOC", bytes_of(c.index)});
        const MemoryIssueSource issue(files);
        EXPECT_EQ(found_in(issue, c.typed), c.expected) << c.what;
    }
}

TEST(IssueSearch, AFileThatCannotBeReadIsNamedAndTheRestSearched) {
    const TempDirectory dir;
    write_folder(dir.path(), issue_files("Index", {{"PIPE.TXT", ""}, {"NEWS.TXT", "swap\r"}}));
    fs::remove(dir.path() / "PIPE.TXT");
    ASSERT_EQ(mkfifo((dir.path() / "PIPE.TXT").c_str(), 0600), 0);
    const DirectorySource issue(dir.path().string());
    const TextQuery query("swap");
    int lines = 0;
    const ScannedIssue scanned = scan_issue(issue, &query, [&](const FoundLine&) { ++lines; });
    EXPECT_EQ(lines, 1);
    ASSERT_EQ(scanned.unreadable.size(), 1u);
    EXPECT_NE(scanned.unreadable.front().find("PIPE.TXT"), std::string::npos);
}

// A shelf of `count` issues, issue k's article holding "swap" on k + 1 lines, and a copy of the
// first issue at the end.
fs::path make_shelf(const TempDirectory& dir, int count) {
    const fs::path shelf = dir.path() / "shelf";
    for (int k = 0; k < count; ++k) {
        std::string text;
        for (int line = 0; line <= k; ++line) text += "line " + std::to_string(line) + " swap\r";
        const Files issue = issue_files("Issue " + std::to_string(k), {{"NEWS.TXT", text}});
        if (k % 2 == 0) {
            write_bytes(shelf / ("issue" + std::to_string(k) + ".dsk"), jv1_image(issue));
        } else {
            write_bytes(shelf / ("issue" + std::to_string(k) + ".zip"), zip_of(issue));
        }
        if (k == 0) write_folder(shelf / "zz-copy", issue);
    }
    return shelf;
}

TEST(ShelfSearchResults, AreHandedOutInShelfOrderWithCopiesSearchedOnce) {
    const TempDirectory dir;
    const fs::path path = make_shelf(dir, 12);
    const OpenedPath opened = open_path(path.string());
    ASSERT_TRUE(opened.shelf);
    ASSERT_EQ(opened.shelf->issues().size(), 12u);
    std::atomic<int> progress{0};
    ShelfSearch search(
        opened.shelf, TextQuery("SWAP"), [&] { ++progress; }, 3);
    EXPECT_GE(search.wait_for(5), 5u);
    const std::size_t total = search.wait_for(SIZE_MAX);
    EXPECT_TRUE(search.finished());
    EXPECT_GE(progress.load(), 1);
    // Issue k holds k + 1 lines with a hit: 1 + 2 + ... + 12, none from the copy.
    ASSERT_EQ(total, 78u);
    std::size_t k = 0;
    for (std::size_t issue = 0; issue < 12; ++issue) {
        for (int line = 0; line <= static_cast<int>(issue); ++line, ++k) {
            const FoundLine result = search.result(k);
            EXPECT_EQ(result.issue, issue);
            EXPECT_EQ(result.name, "NEWS/TXT");
            EXPECT_EQ(result.file, "NEWS.TXT");
            EXPECT_FALSE(result.in_index);
            EXPECT_EQ(result.line, line);
            EXPECT_EQ(result.text, "line " + std::to_string(line) + " swap");
            ASSERT_EQ(result.hits.size(), 1u);
            EXPECT_EQ(result.hits.front().first.line, line);
            const std::pair<int, int> columns{static_cast<int>(result.text.size()) - 4,
                                              static_cast<int>(result.text.size())};
            EXPECT_EQ(result.hit_columns, (std::vector<std::pair<int, int>>{columns}));
        }
    }
    EXPECT_TRUE(search.problems().empty());
}

// PLACE:NAME:LINE for each line a search hands on, and PLACE: what for each problem.
struct ListingSink final : ResultSink {
    std::string lines;
    std::string problems;
    void found(std::string_view place, const FoundLine& line) override {
        lines += std::string(place) + ":" + line.name + ":" + std::to_string(line.line) + "\n";
    }
    void problem(std::string_view place, std::string_view what) override {
        problems += std::string(place) + ": " + std::string(what) + "\n";
    }
};

// The same of every result of a search of a shelf, read back one by one.
std::string listing_of(const ShelfSearch& search) {
    std::string listing;
    for (std::size_t k = 0; k < search.known(); ++k) {
        const FoundLine result = search.result(k);
        listing += search.shelf().issues()[result.issue].place + ":" + result.name + ":" +
                   std::to_string(result.line) + "\n";
    }
    return listing;
}

TEST(ShelfSearchResults, TheWholePathSearchAgreesWithTheShelfsSearch) {
    const TempDirectory dir;
    const fs::path path = make_shelf(dir, 6);
    ListingSink whole;
    const PathSearch outcome = search_path(path.string(), TextQuery("swap"), whole);
    const OpenedPath opened = open_path(path.string());
    ShelfSearch search(opened.shelf, TextQuery("swap"));
    search.wait_for(SIZE_MAX);
    EXPECT_EQ(whole.lines, listing_of(search));
    EXPECT_EQ(outcome.lines, search.known());
    EXPECT_EQ(outcome.problems, 0u);
}

TEST(ShelfSearchResults, OneIssueIsSearchedAtThePathAsGiven) {
    const TempDirectory dir;
    write_bytes(dir.path() / "one.dsk", jv1_image(simple_issue("Swap")));
    const std::string path = (dir.path() / "one.dsk").string();
    ListingSink whole;
    search_path(path, TextQuery("swap"), whole);
    EXPECT_EQ(whole.lines, path + ":INDEX/DOC:0\n" + path + ":NEWS/TXT:0\n");
    const auto shelf = Shelf::of_one_issue(path, open_one_issue(path));
    ShelfSearch search(shelf, TextQuery("swap"));
    EXPECT_EQ(search.wait_for(SIZE_MAX), 2u);
    EXPECT_EQ(listing_of(search), whole.lines);
}

// The order of the streamed results is the order of the whole walk, where archives' places and
// their neighbours' would interleave in the bytes of their names (a.zip, a.zip2, a1.zip), and
// whatever threads could be started: for a folder, and for the same files as one ZIP, whose
// issues are read on the pool as a folder's are.
TEST(ShelfSearchResults, StreamedResultsComeInTheOrderOfTheWholeWalk) {
    const TempDirectory dir;
    const auto issue = [](const std::string& title) {
        return issue_files(title, {{"NEWS.TXT", "a swap\rswap again\r"}});
    };
    Files two_folders = in_folder("x", issue("ax"));
    const Files y = in_folder("y10", issue("ay10"));
    const Files y9 = in_folder("y9", issue("ay9"));
    two_folders.insert(two_folders.end(), y.begin(), y.end());
    two_folders.insert(two_folders.end(), y9.begin(), y9.end());
    Files files = {{"a.zip", zip_of(two_folders)},
                   {"a.zip2", zip_of(issue("a.zip2"))},
                   {"a1.zip", zip_of(two_folders)},  // copies of a.zip's issues
                   {"A.ZIP", zip_of(issue("A.ZIP"))},
                   {"a.dsk", jv1_image(issue("a.dsk"))},
                   {"a 2.zip", zip_of(issue("a 2"))}};
    for (const Files& folder : {in_folder("a/b10", issue("a/b10")), in_folder("a/b9", issue("a/b9"))})
        files.insert(files.end(), folder.begin(), folder.end());
    const fs::path folder = dir.path() / "shelf";
    for (const auto& file : files) write_bytes(folder / file.name, file.bytes);
    const fs::path zip = dir.path() / "shelf.zip";
    write_bytes(zip, zip_of(files));
    std::string folder_listing;
    for (const fs::path& shelf : {folder, zip}) {
        const OpenedPath opened = open_path(shelf.string());
        ASSERT_TRUE(opened.shelf);
        ShelfSearch search(opened.shelf, TextQuery("swap"));
        search.wait_for(SIZE_MAX);
        const std::string whole = listing_of(search);
        ASSERT_EQ(search.known(), 2u * opened.shelf->issues().size());
        if (folder_listing.empty()) folder_listing = whole;
        EXPECT_EQ(whole, folder_listing) << shelf;
        for (const std::size_t starts : {SIZE_MAX, std::size_t{0}, std::size_t{1}}) {
            limit_thread_starts(starts);
            ListingSink streamed;
            const PathSearch outcome = search_path(shelf.string(), TextQuery("swap"), streamed);
            limit_thread_starts(SIZE_MAX);
            EXPECT_EQ(streamed.lines, whole) << shelf << " " << starts;
            EXPECT_EQ(outcome.lines, search.known());
        }
    }
}

// `count` issues, each in a folder of its own ("issue0" ...), whose NEWS.TXT says "a swap K".
Files club_issues(int count) {
    Files members;
    for (int k = 0; k < count; ++k) {
        const Files issue = in_folder("issue" + std::to_string(k),
                                      issue_files("Issue " + std::to_string(k),
                                                  {{"NEWS.TXT", "a swap " + std::to_string(k)}}));
        members.insert(members.end(), issue.begin(), issue.end());
    }
    return members;
}

// An archive that is a shelf is read once: its issues open from its members, held for the run,
// so that the archive itself is not read again (here it is gone once the shelf is open).
TEST(ShelfOfOneArchive, IsReadOnceAndItsIssuesOpenFromItsMembers) {
    const TempDirectory dir;
    const fs::path zip = dir.path() / "club.zip";
    write_bytes(zip, zip_of(club_issues(5)));
    const OpenedPath opened = open_path(zip.string());
    ASSERT_TRUE(opened.shelf);
    ASSERT_EQ(opened.shelf->issues().size(), 5u);
    fs::remove(zip);
    ShelfSearch search(opened.shelf, TextQuery("swap"));
    EXPECT_EQ(search.wait_for(SIZE_MAX), 5u);
    EXPECT_TRUE(search.problems().empty());
    EXPECT_EQ(search.result(4).text, "a swap 4");
    EXPECT_EQ(opened.shelf->open_issue(2)->names(0).size(), 2u);
}

// A shelf that is one ZIP is charged to the run's one budget: the archive itself is a file
// found, its bytes counted against the overall bound, and its directory held with what the
// workers hold, which read on within what is left (the oldest never waits) however little that is.
TEST(ShelfOfOneArchive, IsChargedToTheRunsBudget) {
    const TempDirectory dir;
    const fs::path zip = dir.path() / "club.zip";
    write_bytes(zip, zip_of(club_issues(6)));
    const std::uint64_t size = fs::file_size(zip);
    ShelfBounds bounds;
    bounds.max_held_bytes = 1;
    const OpenedPath held = open_path(zip.string(), bounds);
    ASSERT_TRUE(held.shelf);
    EXPECT_EQ(held.shelf->issues().size(), 6u);
    EXPECT_FALSE(held.shelf->cut_short());
    bounds.max_bytes = size - 1;  // the archive alone goes beyond it
    const OpenedPath cut = open_path(zip.string(), bounds);
    ASSERT_TRUE(cut.shelf);
    EXPECT_TRUE(cut.shelf->issues().empty());
    EXPECT_TRUE(cut.shelf->cut_short());
}

// A member of a shelf that is one ZIP is unpacked when its issue is read: one whose data is
// damaged is that issue's problem, in the place of the issue, and the issues beside it are read.
TEST(ShelfOfOneArchive, ADamagedMemberIsItsIssuesProblemAndTheOthersAreRead) {
    const TempDirectory dir;
    std::vector<tools::ZipMember> members;
    for (int k = 0; k < 3; ++k) {
        const std::string folder = "issue" + std::to_string(k);
        for (const auto& file : in_folder(folder, issue_files("Issue " + std::to_string(k),
                                                              {{"NEWS.TXT", "a swap"}}))) {
            members.push_back({file.name, file.bytes});
        }
    }
    members[3].method = tools::ZipMethod::kStored;  // issue1/NEWS.TXT, its CRC the wrong one
    members[3].stream = Bytes(members[3].bytes.size(), 'x');
    members[3].crc = 0;
    const fs::path zip = dir.path() / "club.zip";
    write_bytes(zip, tools::write_zip(members));
    const std::string damaged =
        "member issue1/NEWS.TXT: cannot be read: damaged: its CRC does not match";
    const OpenedPath opened = open_path(zip.string());
    ASSERT_TRUE(opened.shelf);
    ASSERT_EQ(opened.shelf->issues().size(), 2u);
    EXPECT_EQ(opened.shelf->issues()[1].place, "issue2");
    ASSERT_EQ(opened.shelf->problems().size(), 1u);
    EXPECT_EQ(opened.shelf->problems()[0].place, "issue1");
    EXPECT_EQ(opened.shelf->problems()[0].what, damaged);
    ListingSink streamed;
    const PathSearch outcome = search_path(zip.string(), TextQuery("swap"), streamed);
    EXPECT_EQ(streamed.lines, "issue0:NEWS/TXT:0\nissue2:NEWS/TXT:0\n");
    EXPECT_EQ(streamed.problems, "issue1: " + damaged + "\n");
    EXPECT_EQ(outcome.problems, 1u);
}

// What is held waiting is bounded by the window, whatever the number of things walked: the
// outcomes are handed on in order as soon as each run of them is complete, and let go.
TEST(WalkOrderTest, HandsOnInOrderAsSoonAsEveryEarlierOneIsIn) {
    std::vector<std::string> handed;
    WalkOrder order([&](TaskOutcome& outcome) { handed.push_back(outcome.issues.front().place); },
                    3, SIZE_MAX);
    std::deque<TaskOutcome> outcomes(5);
    for (std::size_t k = 0; k < outcomes.size(); ++k) {
        EXPECT_EQ(order.add(), k);
        outcomes[k].issues.push_back({"place" + std::to_string(k), {}, {}, {}, 0});
    }
    order.wait_turn(2);  // within the window: returns at once
    order.done(2, outcomes[2]);
    order.done(1, outcomes[1]);
    EXPECT_TRUE(handed.empty());
    order.done(0, outcomes[0]);
    EXPECT_EQ(handed, (std::vector<std::string>{"place0", "place1", "place2"}));
    EXPECT_TRUE(outcomes[1].issues.empty());  // let go once handed on
    order.wait_turn(5);
    order.done(4, outcomes[4]);
    order.done(3, outcomes[3]);
    EXPECT_EQ(handed.size(), 5u);
    EXPECT_EQ(handed.back(), "place4");
    EXPECT_EQ(order.most_waiting(), 3u);
    order.rethrow();
}

// A search of many lines holds no more than its bound: the rest is counted, and a line asked for
// that is no longer held is read again from its issue, the same as it was.
TEST(ShelfSearchResults, HoldsOnlyItsBoundAndReadsTheRestAgain) {
    const TempDirectory dir;
    const fs::path shelf = dir.path() / "shelf";
    for (int k = 0; k < 30; ++k) {
        std::string text;
        for (int line = 0; line < 60; ++line) {
            text += "issue " + std::to_string(k) + " line " + std::to_string(line) + " swap\r";
        }
        write_folder(shelf / ("issue" + std::to_string(k)),
                     issue_files("Issue " + std::to_string(k), {{"NEWS.TXT", text}}));
    }
    const OpenedPath opened = open_path(shelf.string());
    ASSERT_TRUE(opened.shelf);
    ShelfSearch whole(opened.shelf, TextQuery("swap"));
    ASSERT_EQ(whole.wait_for(SIZE_MAX), 1800u);
    const std::string expected = listing_of(whole);
    constexpr std::size_t kBound = 4096;
    ShelfSearch bounded(opened.shelf, TextQuery("swap"), {}, 0, kBound);
    ASSERT_EQ(bounded.wait_for(SIZE_MAX), 1800u);
    EXPECT_LE(bounded.held_bytes(), kBound);
    EXPECT_GT(whole.held_bytes(), 20 * kBound);
    // Read back from the end, so that each issue is read again.
    std::vector<std::string> lines(1800);
    for (std::size_t k = 1800; k-- > 0;) {
        const FoundLine line = bounded.result(k);
        lines[k] = opened.shelf->issues()[line.issue].place + ":" + line.name + ":" +
                   std::to_string(line.line) + "\n";
        // What is held stays within the bound, but for the one issue just read again.
        EXPECT_LE(bounded.held_bytes(), kBound + 60 * 200);
    }
    std::string got;
    for (const std::string& line : lines) got += line;
    EXPECT_EQ(got, expected);
    EXPECT_EQ(bounded.result(1799).text, "issue 29 line 59 swap");
}

}  // namespace
}  // namespace vortlen
