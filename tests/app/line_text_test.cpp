// A line of an article as --search writes it: what the text screenshot shows of the cells the
// line renderer draws.
#include "app/line_text.h"

#include <gtest/gtest.h>

#include <string>

namespace vortlen {
namespace {

TEST(LineText, ShowsTheCellsTheLineRendererDraws) {
    struct Case {
        std::string line;
        std::string shown;
        const char* why;
    };
    const Case cases[] = {
        {"The swap meet", "The swap meet", "printable ASCII as it stands"},
        {"a\x01\x07\x1b"
         "b\tc",
         "abc", "codes 0-31 left out"},
        {"a\xc0\xff"
         "b",
         "a  b", "codes 192-255 as blanks"},
        {"text   \xc0\xc1", "text", "trailing blanks cut, the shown ones too"},
        {"\x81\x82\xbf", "\U0001FB00\U0001FB01\u2588", "block graphics as their characters"},
        {"\x80", "", "the empty block pattern is a blank"},
        {"", "", "an empty line"},
    };
    for (const Case& c : cases) {
        std::string out = "kept:";
        append_line_text(c.line, out);
        EXPECT_EQ(out, "kept:" + c.shown) << c.why;
    }
}

}  // namespace
}  // namespace vortlen
