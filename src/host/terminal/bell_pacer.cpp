#include "host/terminal/bell_pacer.h"

namespace vortlen {

bool BellPacer::take_due(std::int64_t now_ms) {
    if (waiting_ == 0 || now_ms < next_allowed_ms_) return false;
    --waiting_;
    // Counted from when it really rang, so a late check never rings two bells close together.
    next_allowed_ms_ = now_ms + kToneMs;
    return true;
}

std::optional<std::int64_t> BellPacer::next_due_ms() const {
    if (waiting_ == 0) return std::nullopt;
    return next_allowed_ms_;
}

}  // namespace vortlen
