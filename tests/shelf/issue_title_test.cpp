// The title of an issue, from a line of its INDEX.DOC.
#include "shelf/issue_title.h"

#include <gtest/gtest.h>

namespace vortlen {
namespace {

TEST(IssueTitle, FromEachLine) {
    struct Case {
        std::string_view line;
        std::optional<std::string> title;
    };
    const Case cases[] = {
        {"VORTLEN Issue 7", "VORTLEN Issue 7"},
        {"   Issue  7   Spring   ", "Issue 7 Spring"},
        {"\x1b[1mIssue 7", "[1mIssue 7"},
        {"Issue\t7", "Issue7"},
        {"\x80\x81Issue \x90 7\xff", "Issue 7"},
        {"= = = = =", std::nullopt},
        {"", std::nullopt},
        {"   ", std::nullopt},
        {"\xc1\xc2\xd3", std::nullopt},  // no letter of ASCII among them
        {"** 1 **", "** 1 **"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(title_of_line(c.line), c.title) << c.line;
    }
}

}  // namespace
}  // namespace vortlen
