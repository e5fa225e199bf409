#include "host/window/tone_wave.h"

namespace vortlen {

std::vector<std::int16_t> tone_samples(int rate_hz) {
    const long long count = static_cast<long long>(rate_hz) * kToneDurationMs / 1000;
    std::vector<std::int16_t> samples(static_cast<std::size_t>(count > 0 ? count : 0));
    constexpr long long kHalfPeriodsPerSecond = 2LL * kToneFrequencyHz;
    for (std::size_t i = 0; i < samples.size(); ++i) {
        const long long half_period = static_cast<long long>(i) * kHalfPeriodsPerSecond / rate_hz;
        samples[i] =
            half_period % 2 == 0 ? kToneAmplitude : static_cast<std::int16_t>(-kToneAmplitude);
    }
    return samples;
}

}  // namespace vortlen
