// The request for a larger terminal, wrapped to the width of a small one.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/terminal/size_request.h"

namespace vortlen {
namespace {

TEST(SizeRequest, NamesBothSizesOnWideEnoughLines) {
    EXPECT_EQ(size_request_lines(79, 24, 80, 24),
              (std::vector<std::string>{"vortlen needs a terminal of at least 80 x 24.",
                                        "This one is 79 x 24: please make it larger."}));
}

TEST(SizeRequest, WrapsWithoutSplittingASize) {
    const std::vector<std::string> lines = size_request_lines(40, 10, 80, 24);
    EXPECT_EQ(lines, (std::vector<std::string>{"vortlen needs a terminal of at least", "80 x 24.",
                                               "This one is 40 x 10: please make it", "larger."}));
}

TEST(SizeRequest, OnlyAnUnbreakableWordIsWiderThanTheTerminal) {
    for (int columns = 8; columns < 80; ++columns) {
        for (const std::string& line : size_request_lines(columns, 5, 80, 24)) {
            if (line.size() <= static_cast<std::size_t>(columns)) continue;
            std::string unbroken = line;
            for (std::size_t at = 0; (at = unbroken.find(" x ")) != std::string::npos;) {
                unbroken.replace(at, 3, "x");
            }
            EXPECT_EQ(unbroken.find(' '), std::string::npos) << columns << ": \"" << line << "\"";
        }
    }
}

}  // namespace
}  // namespace vortlen
