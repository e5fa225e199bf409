// The tone of character code 7 as samples: an 800 Hz square wave lasting a quarter second.
#pragma once

#include <cstdint>
#include <vector>

namespace vortlen {

inline constexpr int kToneFrequencyHz = 800;
inline constexpr int kToneDurationMs = 250;
// About a quarter of full scale: clearly heard, never harsh.
inline constexpr std::int16_t kToneAmplitude = 8000;

// Mono 16-bit samples at `rate_hz`. The wave starts high and changes sign every half period,
// kept on the exact half-period grid so that no period drifts at rates 1600 does not divide.
std::vector<std::int16_t> tone_samples(int rate_hz);

}  // namespace vortlen
