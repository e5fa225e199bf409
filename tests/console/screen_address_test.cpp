// A screen's address: its parts written as text and read back, a part replacing those of its
// height and above, and text that cannot be read stopping the reading where it goes wrong.
#include "console/screen_address.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vortlen {
namespace {

using P = AddressPart;

ScreenAddress address_of(const std::vector<AddressStep>& steps) {
    ScreenAddress address;
    for (const AddressStep& step : steps) address.put(step.part, step.value);
    return address;
}

TEST(ScreenAddress, PartsAreWrittenAsTextAndReadBack) {
    struct Case {
        std::vector<AddressStep> steps;
        std::string text;
    };
    const std::vector<Case> cases = {
        {{}, ""},
        {{{P::kShelf, "2"}, {P::kHelp, ""}}, "shelf=2&help"},
        {{{P::kShelf, "1"}, {P::kIssue, "1984/issue10.dsk"}, {P::kIndex, "2"},
          {P::kAt, "NEWS/TXT:41"}},
         "shelf=1&issue=1984/issue10.dsk&index=2&at=NEWS/TXT:41"},
        // Bytes an address cannot hold as they are: blanks, its own & = % # + ?, controls and
        // bytes above 127, each as %XX.
        {{{P::kShelf, "1"}, {P::kFind, "a b&c=d%e#f+g?"}, {P::kResults, "3"}, {P::kHit, "57"},
          {P::kAt, "A:B/TXT:1"}},
         "shelf=1&find=a%20b%26c%3Dd%25e%23f%2Bg%3F&results=3&hit=57&at=A:B/TXT:1"},
        {{{P::kShelf, "1"}, {P::kIssue, std::string("caf\xE9\x01/x", 7)}},
         "shelf=1&issue=caf%E9%01/x"},
        {{{P::kShelf, "1"}, {P::kFind, "x"}, {P::kIssues, "2"}}, "shelf=1&find=x&issues=2"},
        {{{P::kShelf, "1"}, {P::kProblems, "4"}}, "shelf=1&problems=4"},
        {{{P::kIndex, "1"}, {P::kPicture, "PIC/HR"}}, "index=1&picture=PIC/HR"},
        {{{P::kShelf, "1"}, {P::kFind, "x"}, {P::kResults, "1"}, {P::kHit, "1"}, {P::kIndex, "1"}},
         "shelf=1&find=x&results=1&hit=1&index=1"},
    };
    for (const Case& c : cases) {
        const ScreenAddress address = address_of(c.steps);
        EXPECT_EQ(address.text(), c.text);
        const ReadAddress read = read_address(c.text);
        EXPECT_EQ(read.address, address) << c.text;
        EXPECT_EQ(read.unread, "") << c.text;
    }
    // %xx in either case reads as the same byte.
    EXPECT_EQ(read_address("shelf=1&find=a%2bb").address.text(), "shelf=1&find=a%2Bb");
}

TEST(ScreenAddress, APartReplacesThoseOfItsHeightAndAbove) {
    ScreenAddress address = address_of({{P::kShelf, "1"}, {P::kFind, "x"}, {P::kResults, "3"},
                                         {P::kHit, "41"}, {P::kAt, "NEWS/TXT:21"}});
    address.put(P::kIssues, "2");
    EXPECT_EQ(address.text(), "shelf=1&find=x&issues=2");
    address.put(P::kResults, "1");
    EXPECT_EQ(address.text(), "shelf=1&find=x&results=1");
    address.put(P::kShelf, "4");
    EXPECT_EQ(address.text(), "shelf=4");
}

TEST(ScreenAddress, ReadingStopsAtThePartThatCannotBeRead) {
    struct Case {
        std::string text;
        std::string read;
        std::string unread;
    };
    const std::vector<Case> cases = {
        {"shelf=2&bogus=1", "shelf=2", "bogus=1"},
        {"shelf=0", "", "shelf=0"},
        {"shelf=02", "", "shelf=02"},
        {"shelf=1x", "", "shelf=1x"},
        {"shelf=1234567890", "", "shelf=1234567890"},
        {"shelf=", "", "shelf="},
        {"shelf", "", "shelf"},
        {"shelf=1&find=", "shelf=1", "find="},
        {"shelf=1&find=a%2", "shelf=1", "find=a%2"},
        {"shelf=1&find=a%g0", "shelf=1", "find=a%g0"},
        // A control code in a query would be typed into the prompt as a key of its own.
        {"shelf=1&find=a%0Dq%0Dq", "shelf=1", "find=a%0Dq%0Dq"},
        {"shelf=1&find=a%1B", "shelf=1", "find=a%1B"},
        {"shelf=1&find=a%7F", "shelf=1", "find=a%7F"},
        {"index=1&at=NEWS/TXT", "index=1", "at=NEWS/TXT"},
        {"index=1&at=:3", "index=1", "at=:3"},
        {"index=1&at=NEWS/TXT:0", "index=1", "at=NEWS/TXT:0"},
        {"shelf=1&help=1", "shelf=1", "help=1"},
        // Out of order, or a part no screen leads to from the one before.
        {"index=2&shelf=1", "index=2", "shelf=1"},
        {"shelf=1&results=2", "shelf=1", "results=2"},
        {"shelf=1&find=x&hit=3", "shelf=1&find=x", "hit=3"},
        {"shelf=1&find=x&results=1&issue=a", "shelf=1&find=x&results=1", "issue=a"},
        {"shelf=1&issue=a&at=X/TXT:1", "shelf=1&issue=a", "at=X/TXT:1"},
        {"shelf=1&index=1", "shelf=1", "index=1"},
        {"shelf=1&shelf=2", "shelf=1", "shelf=2"},
        {"index=1&help", "index=1", "help"},
        {"shelf=1&&index=1", "shelf=1", "&index=1"},
    };
    for (const Case& c : cases) {
        const ReadAddress read = read_address(c.text);
        EXPECT_EQ(read.address.text(), c.read) << c.text;
        EXPECT_EQ(read.unread, c.unread) << c.text;
    }
}

}  // namespace
}  // namespace vortlen
