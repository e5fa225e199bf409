// The tones of code 7 as terminal bells: queued, then rung one at a time a quarter second apart,
// which is how long each tone lasts on the PC. Time is passed in; the host rings what is due.
#pragma once

#include <cstdint>
#include <limits>
#include <optional>

namespace vortlen {

class BellPacer {
public:
    static constexpr int kMaxWaiting = 32;  // printing waits while this many are queued
    static constexpr std::int64_t kToneMs = 250;

    // One more tone; the caller has made room first when full().
    void queue() { ++waiting_; }
    bool full() const { return waiting_ >= kMaxWaiting; }
    bool idle() const { return waiting_ == 0; }
    int waiting() const { return waiting_; }
    // Forgets the tones not yet rung (the program is being ended from outside).
    void drop_waiting() { waiting_ = 0; }

    // True when a bell is due at now_ms; it then counts as rung, and the caller rings it.
    bool take_due(std::int64_t now_ms);

    // When the next bell is due; nothing while none waits.
    std::optional<std::int64_t> next_due_ms() const;

private:
    int waiting_ = 0;
    std::int64_t next_allowed_ms_ = std::numeric_limits<std::int64_t>::min();
};

}  // namespace vortlen
