#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "host/window/tone_wave.h"

namespace vortlen {
namespace {

// The lengths of the runs of samples of one sign.
std::vector<int> run_lengths(const std::vector<std::int16_t>& samples) {
    std::vector<int> runs;
    for (std::size_t i = 0; i < samples.size(); ++i) {
        if (i == 0 || (samples[i] > 0) != (samples[i - 1] > 0)) runs.push_back(0);
        ++runs.back();
    }
    return runs;
}

class ToneSamples : public ::testing::TestWithParam<int> {};

TEST_P(ToneSamples, AreAQuarterSecondOf800HzSquareWave) {
    const int rate_hz = GetParam();
    const std::vector<std::int16_t> samples = tone_samples(rate_hz);
    ASSERT_EQ(samples.size(), static_cast<std::size_t>(rate_hz / 4));
    // 200 periods: 400 half periods, each as near rate / 1600 samples as whole samples allow.
    const std::vector<int> runs = run_lengths(samples);
    ASSERT_EQ(runs.size(), 400u);
    const int shortest = rate_hz / 1600;
    for (const int run : runs) {
        EXPECT_GE(run, shortest);
        EXPECT_LE(run, shortest + 1);
    }
    EXPECT_GT(samples.front(), 0);
    for (const std::int16_t sample : samples) EXPECT_EQ(std::abs(sample), kToneAmplitude);
}

INSTANTIATE_TEST_SUITE_P(Rates, ToneSamples, ::testing::Values(48000, 44100, 22050, 96000),
                         [](const ::testing::TestParamInfo<int>& rate) {
                             return std::to_string(rate.param) + "_hz";
                         });

TEST(ToneSamples, At48000HzEveryHalfPeriodIs30Samples) {
    for (const int run : run_lengths(tone_samples(48000))) EXPECT_EQ(run, 30);
}

}  // namespace
}  // namespace vortlen
