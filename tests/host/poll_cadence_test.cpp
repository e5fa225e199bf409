#include <gtest/gtest.h>

#include <string>

#include "host/common/poll_cadence.h"

namespace vortlen {
namespace {

TEST(PollCadence, ReadsTheClockOnlyEvery64thPollOrAsOftenAsTheHostSays) {
    PollCadence cadence(17);
    std::vector<int> clock_reads;
    for (int poll = 1; poll <= 200; ++poll) {
        if (cadence.count_poll()) clock_reads.push_back(poll);
    }
    EXPECT_EQ(clock_reads, (std::vector<int>{64, 128, 192}));

    PollCadence rarer(17, 100);
    clock_reads.clear();
    for (int poll = 1; poll <= 200; ++poll) {
        if (rarer.count_poll()) clock_reads.push_back(poll);
    }
    EXPECT_EQ(clock_reads, (std::vector<int>{100, 200}));
}

TEST(PollCadence, PumpsEveryFewMillisecondsAndPresentsOncePerRefresh) {
    PollCadence cadence(17);
    cadence.pumped(1000);
    cadence.presented(1000);
    EXPECT_FALSE(cadence.pump_due(1003));
    EXPECT_TRUE(cadence.pump_due(1004));
    EXPECT_FALSE(cadence.frame_due(1016));
    EXPECT_TRUE(cadence.frame_due(1017));
    cadence.presented(1017);
    EXPECT_FALSE(cadence.frame_due(1033));
    EXPECT_TRUE(cadence.frame_due(1034));
}

struct RefreshCase {
    int refresh_hz;
    std::uint64_t interval_ms;
};

class FrameInterval : public ::testing::TestWithParam<RefreshCase> {};

TEST_P(FrameInterval, IsOneRefreshRoundedUp) {
    EXPECT_EQ(frame_interval_ms(GetParam().refresh_hz), GetParam().interval_ms);
}

INSTANTIATE_TEST_SUITE_P(Rates, FrameInterval,
                         ::testing::Values(RefreshCase{60, 17}, RefreshCase{59, 17},
                                           RefreshCase{50, 20}, RefreshCase{75, 14},
                                           RefreshCase{144, 7}, RefreshCase{30, 34},
                                           RefreshCase{0, 17},  // unknown: 60 Hz
                                           RefreshCase{-1, 17}),
                         [](const auto& test) {
                             const int hz = test.param.refresh_hz;
                             return hz < 0 ? std::string("minus1_Hz") : std::to_string(hz) + "_Hz";
                         });

}  // namespace
}  // namespace vortlen
