// The bells of code 7: one at a time, a quarter second apart, at most 32 waiting.
#include <gtest/gtest.h>

#include "host/terminal/bell_pacer.h"

namespace vortlen {
namespace {

TEST(BellPacer, RingsQueuedBellsAQuarterSecondApart) {
    BellPacer bells;
    EXPECT_TRUE(bells.idle());
    EXPECT_FALSE(bells.next_due_ms().has_value());
    bells.queue();
    bells.queue();
    bells.queue();
    EXPECT_TRUE(bells.take_due(1000));  // the first rings at once
    EXPECT_FALSE(bells.take_due(1000));
    EXPECT_EQ(bells.next_due_ms(), 1250);
    EXPECT_FALSE(bells.take_due(1249));
    EXPECT_TRUE(bells.take_due(1250));
    // Checked late, the next one still keeps its distance from the one that really rang.
    EXPECT_TRUE(bells.take_due(1600));
    EXPECT_TRUE(bells.idle());
    EXPECT_FALSE(bells.take_due(5000));
}

TEST(BellPacer, FullAt32Waiting) {
    BellPacer bells;
    for (int i = 0; i < BellPacer::kMaxWaiting - 1; ++i) bells.queue();
    EXPECT_FALSE(bells.full());
    bells.queue();
    EXPECT_TRUE(bells.full());
    EXPECT_TRUE(bells.take_due(0));
    EXPECT_FALSE(bells.full());
    EXPECT_EQ(bells.waiting(), BellPacer::kMaxWaiting - 1);
}

TEST(BellPacer, DroppedBellsNeverRing) {
    BellPacer bells;
    bells.queue();
    bells.queue();
    bells.drop_waiting();
    EXPECT_TRUE(bells.idle());
    EXPECT_FALSE(bells.take_due(0));
}

}  // namespace
}  // namespace vortlen
