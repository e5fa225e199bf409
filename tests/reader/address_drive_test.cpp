// Addresses of the shelf's and the issue's screens: each screen reached by keys names itself, and
// the drive to that address shows the very same screen without showing any other on the way;
// an address that names no screen here, or that cannot be read, ends at the nearest screen with
// a note saying so.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/cells/cells.h"
#include "reader/address_drive.h"
#include "reader/issue_fixture.h"
#include "reader/shelf_fixture.h"

namespace vortlen {
namespace {

// 25 issues, two pages of them; issue 2 ("1984/issue 2&more.dsk") has two index pages, a
// 50-line article and a picture; every index holds "Issue", and a file that could not be read.
MemoryShelf two_pages() {
    MemoryShelf shelf;
    for (int i = 1; i <= 25; ++i) {
        const std::string place = i == 2 ? "1984/issue 2&more.dsk" : "issue" + std::to_string(i);
        NamedFiles& files = shelf.add(place, "Issue " + std::to_string(i));
        if (i != 2) {
            files.add("INDEX.DOC", crlf_lines({"Issue " + std::to_string(i)}));
            continue;
        }
        std::vector<std::string> index = {"NEWS/TXT    News of the month", "PIC/HR      A picture"};
        for (int k = 1; k <= 23; ++k) index.push_back("comment " + std::to_string(k));
        files.add("INDEX.DOC", crlf_lines(index));
        std::vector<std::string> article;
        for (int k = 1; k <= 50; ++k) article.push_back("line " + std::to_string(k) + " of news");
        files.add("NEWS.TXT", crlf_lines(article));
        files.add("PIC.HR", std::string(2048, '\xAA'));
    }
    shelf.add_problem("broken.zip", "not a ZIP archive");
    return shelf;
}

struct Reached {
    Bitmap screen;
    ScreenWhere where;
    std::size_t frames = 0;
};

Reached reached_on(WaitingOnlyHost& host, Host& runner, const std::function<void(Console&)>& body,
                   const IssueSource* issue) {
    try {
        if (issue != nullptr) {
            run_program(runner, *issue, body, nullptr);
        } else {
            run_program(runner, body, nullptr);
        }
    } catch (const KeysExhausted&) {
    }
    return {host.frames().back(), host.where(), host.frames().size()};
}

// The screen `keys` lead to, typed only while the program waits; or the one `address` leads to.
Reached shelf_by_keys(const Bookshelf& shelf, std::string_view keys) {
    WaitingOnlyHost host;
    host.type(keys);
    return reached_on(host, host, [&](Console& c) { run_shelf(c, shelf); }, nullptr);
}
Reached shelf_at(const Bookshelf& shelf, std::string_view address) {
    WaitingOnlyHost host;
    AddressDrive drive(host, read_address(address));
    return reached_on(host, drive, [&](Console& c) { run_shelf(c, shelf); }, nullptr);
}

void expect_same_screen(const Reached& got, const Reached& wanted) {
    EXPECT_EQ(screen_text(got.screen), screen_text(wanted.screen));
    EXPECT_TRUE(got.screen.bytes == wanted.screen.bytes);
}

TEST(AddressDrive, EveryScreenOfTheShelfNamesItselfAndOpensAgain) {
    const MemoryShelf shelf = two_pages();
    struct Case {
        std::string keys;
        std::string address;
    };
    const std::vector<Case> cases = {
        {"", "shelf=1"},
        {"N", "shelf=2"},
        {"NH", "shelf=2&help"},
        {"E", "shelf=1&problems=1"},
        {"S2\r", "shelf=1&issue=1984/issue%202%26more.dsk"},
        {"NS2\r ", "shelf=2&issue=1984/issue%202%26more.dsk&index=1"},
        {"S2\r N", "shelf=1&issue=1984/issue%202%26more.dsk&index=2"},
        {"S2\r S1\r", "shelf=1&issue=1984/issue%202%26more.dsk&index=1&at=NEWS/TXT:1"},
        {"S2\r NS1\r  ", "shelf=1&issue=1984/issue%202%26more.dsk&index=2&at=NEWS/TXT:41"},
        {"S2\r S2\r", "shelf=1&issue=1984/issue%202%26more.dsk&index=1&picture=PIC/HR"},
        {"S7\r ", "shelf=1&issue=issue7&index=1"},
        {"FIssue\r", "shelf=1&find=Issue&results=1"},
        {"NFIssue\rN", "shelf=2&find=Issue&results=2"},
        {"FIssue\rH", "shelf=1&find=Issue&results=1&help"},
        {"FIssue\rI", "shelf=1&find=Issue&issues=1"},
        {"Fof news\rNS2\r", "shelf=1&find=of%20news&results=2&hit=2&at=NEWS/TXT:1"},
        {"Fof news\rS2\r ", "shelf=1&find=of%20news&results=1&hit=2&at=NEWS/TXT:21"},
        {"Fof news\rS2\rN", "shelf=1&find=of%20news&results=1&hit=21&at=NEWS/TXT:21"},
        {"Fnews\rS1\r", "shelf=1&find=news&results=1&hit=1&index=1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("keys " + c.keys);
        const Reached by_keys = shelf_by_keys(shelf, c.keys);
        EXPECT_EQ(by_keys.where.address.text(), c.address);
        const Reached at = shelf_at(shelf, c.address);
        expect_same_screen(at, by_keys);
        EXPECT_EQ(at.where.address.text(), c.address);
        EXPECT_EQ(at.where.note, "");
        // Driven there, nothing on the way was shown.
        EXPECT_EQ(at.frames, 1u);
    }
}

TEST(AddressDrive, AnAddressOfNoScreenHereEndsAtTheNearestSayingWhy) {
    const MemoryShelf shelf = two_pages();
    const std::string issue2 = "shelf=1&issue=1984/issue%202%26more.dsk";
    struct Case {
        std::string address;
        std::string nearest_keys;  // the keys of the nearest screen
        std::string named;         // what the note names
    };
    const std::vector<Case> cases = {
        {"shelf=9", "", "(shelf=9)"},
        {"shelf=2&issue=nowhere&index=1", "N", "(issue=nowhere)"},
        {issue2 + "&index=5", "S2\r N", "(index=5)"},
        {issue2 + "&index=1&at=GONE/TXT:1", "S2\r ", "(at=GONE/TXT:1)"},
        // Paged past its end, the article returns to the index.
        {issue2 + "&index=1&at=NEWS/TXT:900", "S2\r ", "(at=NEWS/TXT:900)"},
        // An entry that is no picture: its article.
        {issue2 + "&index=1&picture=NEWS/TXT", "S2\r S1\r", "(picture=NEWS/TXT)"},
        {"shelf=1&find=Issue&results=1&hit=99", "FIssue\r", "(hit=99)"},
        {"shelf=1&find=Issue&results=7", "FIssue\r", "(results=7)"},
        {"shelf=1&problems=3", "E", "(problems=3)"},
        // What cannot be read: the screen of what could, an issue's title taken on to its index.
        {issue2 + "&index=x", "S2\r ", "\"index=x\""},
        {"shelf=1&results=2", "", "\"results=2\""},
        {"shelf=2&index=1&shelf=1", "N", "\"index=1&shelf=1\""},
        {"find=%zz", "", "\"find=%zz\""},
        {"nonsense", "", "\"nonsense\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.address);
        const Reached nearest = shelf_by_keys(shelf, c.nearest_keys);
        const Reached at = shelf_at(shelf, c.address);
        expect_same_screen(at, nearest);
        EXPECT_EQ(at.where.address.text(), nearest.where.address.text());
        EXPECT_NE(at.where.note.find(c.named), std::string::npos) << at.where.note;
        EXPECT_NE(at.where.note.find("the nearest screen is shown"), std::string::npos);
    }
}

TEST(AddressDrive, KeysTypedAfterTheDriveGoOnFromTheScreenReached) {
    const MemoryShelf shelf = two_pages();
    WaitingOnlyHost host;
    host.type("N");
    AddressDrive drive(host, read_address("shelf=1&issue=1984/issue%202%26more.dsk&index=1"));
    const Reached at = reached_on(host, drive, [&](Console& c) { run_shelf(c, shelf); }, nullptr);
    expect_same_screen(at, shelf_by_keys(shelf, "S2\r N"));
    EXPECT_EQ(at.where.address.text(), "shelf=1&issue=1984/issue%202%26more.dsk&index=2");
}

TEST(AddressDrive, AnIssueAloneNamesItsScreensWithoutAShelf) {
    IssueDirectory issue;
    std::vector<std::string> index = {"NEWS/TXT    News"};
    for (int k = 1; k <= 24; ++k) index.push_back("comment " + std::to_string(k));
    issue.write_index(index);
    std::string article;
    for (int k = 1; k <= 30; ++k) article += "line " + std::to_string(k) + "\r\n";
    issue.write("NEWS.TXT", article);
    const auto by_keys = [&](std::string_view keys) {
        WaitingOnlyHost host;
        host.type(keys);
        return reached_on(host, host, run_reader, &issue.source());
    };
    const auto at = [&](std::string_view address) {
        WaitingOnlyHost host;
        AddressDrive drive(host, read_address(address));
        return reached_on(host, drive, run_reader, &issue.source());
    };
    struct Case {
        std::string keys;
        std::string address;
    };
    for (const Case& c : std::vector<Case>{{"", ""},
                                           {" ", "index=1"},
                                           {" N", "index=2"},
                                           {" S1\r ", "index=1&at=NEWS/TXT:21"}}) {
        SCOPED_TRACE(c.address);
        const Reached keyed = by_keys(c.keys);
        EXPECT_EQ(keyed.where.address.text(), c.address);
        const Reached driven = at(c.address);
        expect_same_screen(driven, keyed);
        EXPECT_EQ(driven.where.note, "");
    }
    // A shelf's address given to an issue alone: its index, saying so.
    const Reached stale = at("shelf=2");
    expect_same_screen(stale, by_keys(" "));
    EXPECT_EQ(stale.where.address.text(), "index=1");
    EXPECT_NE(stale.where.note.find("(shelf=2)"), std::string::npos) << stale.where.note;
}

}  // namespace
}  // namespace vortlen
