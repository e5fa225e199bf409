// The rows that changed between two screens: what the hosts that keep the screen they showed
// draw again.
#include <gtest/gtest.h>

#include "console/bitmap.h"

namespace vortlen {
namespace {

TEST(ChangedRows, FromTheFirstToTheLastRowThatDiffers) {
    Bitmap before;
    Bitmap after;
    EXPECT_TRUE(changed_rows(before, after).empty());
    after.set_pixel(0, 0);
    EXPECT_EQ(changed_rows(before, after), (RowSpan{0, 1}));
    after.set_pixel(639, 199);
    EXPECT_EQ(changed_rows(before, after), (RowSpan{0, 200}));
    before = after;
    after.set_pixel(100, 7);
    after.set_pixel(300, 9);  // row 8 between them is unchanged and still inside
    EXPECT_EQ(changed_rows(before, after), (RowSpan{7, 10}));
    EXPECT_EQ(changed_rows(after, before), (RowSpan{7, 10}));
    EXPECT_TRUE(changed_rows(after, after).empty());
}

}  // namespace
}  // namespace vortlen
