// How often a run of polls looks outside, in the window and on the web page. The picture viewer
// polls once for every byte, 128,000 times in a row: reading the clock every time would cost
// more than the drawing, and pumping the events every time would cost far more. So the clock is
// read every 64th poll, events are pumped when a few milliseconds have passed, and the picture
// is presented at most once per display refresh. A host whose clock costs more to read (the web
// page's is a call out of the module) reads it more rarely. Time is passed in, so the rule is
// tested without a clock.
#pragma once

#include <cstdint>

namespace vortlen {

class PollCadence {
public:
    static constexpr int kPollsPerClockRead = 64;
    static constexpr std::uint64_t kPumpIntervalMs = 4;

    explicit PollCadence(std::uint64_t frame_interval_ms,
                         int polls_per_clock_read = kPollsPerClockRead)
        : frame_interval_ms_(frame_interval_ms), polls_per_clock_read_(polls_per_clock_read) {}

    // Counts one poll; true when this poll should read the clock.
    bool count_poll() {
        if (++polls_ < polls_per_clock_read_) return false;
        polls_ = 0;
        return true;
    }
    bool pump_due(std::uint64_t now_ms) const { return now_ms - last_pump_ms_ >= kPumpIntervalMs; }
    bool frame_due(std::uint64_t now_ms) const {
        return now_ms - last_frame_ms_ >= frame_interval_ms_;
    }
    void pumped(std::uint64_t now_ms) { last_pump_ms_ = now_ms; }
    void presented(std::uint64_t now_ms) { last_frame_ms_ = now_ms; }

private:
    std::uint64_t frame_interval_ms_ = 17;
    std::uint64_t last_pump_ms_ = 0;
    std::uint64_t last_frame_ms_ = 0;
    int polls_per_clock_read_ = kPollsPerClockRead;
    int polls_ = 0;
};

}  // namespace vortlen

namespace vortlen {

// One display refresh, rounded up so that two frames never fall into one refresh; a display
// that does not say its rate is taken as 60 Hz.
constexpr std::uint64_t frame_interval_ms(int refresh_hz) {
    const int rate_hz = refresh_hz > 0 ? refresh_hz : 60;
    return static_cast<std::uint64_t>((1000 + rate_hz - 1) / rate_hz);
}

}  // namespace vortlen
