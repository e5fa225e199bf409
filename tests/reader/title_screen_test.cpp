// The title screen: the banner's rows and columns, the credits, and the key that leaves it.
#include <gtest/gtest.h>

#include <cstdint>
#include <set>

#include "reader/issue_fixture.h"
#include "reader/title_banner.h"

namespace vortlen {
namespace {

// The banner as the screen shows it, rows 5 to 10: VORTLEN in outlined letters.
const char* const kBannerOnScreen[kBannerRows] = {
    "            ┌─┐  ┌─┐ ┌─────┐ ┌─────┐ ┌─────┐ ┌─┐     ┌─────┐ ┌──┐ ┌─┐",
    "            │ │  │ │ │ ┌─┐ │ │ ┌─┐ │ └─┐ ┌─┘ │ │     │ ┌───┘ │  └┐│ │",
    "            │ └┐┌┘ │ │ │ │ │ │ └─┘ │   │ │   │ │     │ └──┐  │ ┌┐└┘ │",
    "            └┐ └┘ ┌┘ │ │ │ │ │ ┌┐ ┌┘   │ │   │ │     │ ┌──┘  │ │└┐  │",
    "             └┐  ┌┘  │ └─┘ │ │ │└┐└┐   │ │   │ └───┐ │ └───┐ │ │ └┐ │",
    "              └──┘   └─────┘ └─┘ └─┘   └─┘   └─────┘ └─────┘ └─┘  └─┘",
};

TEST(TitleScreen, StandsOnItsRowsAndColumnsUntilAKey) {
    const IssueDirectory issue;
    const ReaderRun run = run_reader_typing(issue, "");  // no key: the title screen waits
    ASSERT_FALSE(run.status);
    ASSERT_EQ(run.frames.size(), 1u);
    EXPECT_EQ(screen_text(run.last_frame()),
              screen_with({{5, kBannerOnScreen[0]},
                           {6, kBannerOnScreen[1]},
                           {7, kBannerOnScreen[2]},
                           {8, kBannerOnScreen[3]},
                           {9, kBannerOnScreen[4]},
                           {10, kBannerOnScreen[5]},
                           {13, at_column(20, "The Electronic Magazine for TRS-80 Users")},
                           {15, at_column(20, "Fennick Version 1.1 by Halvorsk")},
                           {17, at_column(28, "Press a key to continue.")}}));
}

TEST(TitleScreen, BannerRowsHoldOnlyBlanksAndSingleLineBoxCharacters) {
    const std::set<std::uint8_t> allowed = {' ', 218, 191, 192, 217, 196, 179};
    for (int row = 0; row < kBannerRows; ++row) {
        const std::string bytes = title_banner_row(row);
        EXPECT_GE(bytes.size(), 58u) << "row " << row;
        EXPECT_LE(bytes.size(), 60u) << "row " << row;
        for (const char byte : bytes) {
            EXPECT_TRUE(allowed.count(static_cast<std::uint8_t>(byte)))
                << "row " << row << " holds code " << int{static_cast<std::uint8_t>(byte)};
        }
    }
}

// Rows 1 and 2 start three columns further left than the others; the letters must still stand
// straight, from screen column 13 to 69 on every row.
TEST(TitleScreen, BannerLettersLineUpAcrossTheColumnShift) {
    const IssueDirectory issue;
    const Bitmap screen = run_reader_typing(issue, "").last_frame();
    for (int row = 5; row <= 10; ++row) {
        int first = 0;
        int last = 0;
        for (int column = 1; column <= Bitmap::kColumns; ++column) {
            if (screen.cell(row, column) == 0) continue;
            if (first == 0) first = column;
            last = column;
        }
        EXPECT_EQ(last, 69) << "screen row " << row;
        if (row <= 8) {
            EXPECT_EQ(first, 13) << "screen row " << row;  // the V's left stem
        }
    }
}

TEST(TitleScreen, AnyKeyLeavesIt) {
    for (const Key key : {Key::character('x'), Key::character(13), Key::extended(59)}) {
        const IssueDirectory issue;
        issue.write_index({"A comment"});
        HeadlessHost host;
        host.type(key);
        const ReaderRun run = run_reader_on(host, issue);
        ASSERT_EQ(run.frames.size(), 2u);
        EXPECT_EQ(row_text(run.last_frame(), 1), "     A comment");
    }
}

}  // namespace
}  // namespace vortlen
