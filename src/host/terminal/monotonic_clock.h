// Milliseconds of the monotonic clock. Both are read through the vDSO, without a system call;
// the coarse one is cheaper still and moves on every few milliseconds (the kernel's tick).
#pragma once

#include <time.h>

#include <cstdint>

namespace vortlen {

inline std::int64_t milliseconds_of(const timespec& time) {
    return static_cast<std::int64_t>(time.tv_sec) * 1000 + time.tv_nsec / 1'000'000;
}

inline std::int64_t monotonic_ms() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return milliseconds_of(now);
}

inline std::int64_t coarse_monotonic_ms() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC_COARSE, &now);
    return milliseconds_of(now);
}

}  // namespace vortlen
