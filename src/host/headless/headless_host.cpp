#include "host/headless/headless_host.h"

namespace vortlen {

HeadlessHost::HeadlessHost(std::vector<Key> keys, Frames kept)
    : keys_(keys.begin(), keys.end()), kept_(kept) {}

void HeadlessHost::present(const Bitmap& screen) {
    if (kept_ == Frames::kLast && !frames_.empty()) {
        frames_.back() = screen;
        return;
    }
    frames_.push_back(screen);
}

void HeadlessHost::type(std::string_view characters) {
    for (char c : characters) keys_.push_back(Key::character(static_cast<std::uint8_t>(c)));
}

std::optional<Key> HeadlessHost::poll(const Bitmap&) {
    if (keys_.empty()) return std::nullopt;
    Key key = keys_.front();
    keys_.pop_front();
    return key;
}

Key HeadlessHost::wait(const Bitmap& screen) {
    present(screen);
    if (keys_.empty()) throw KeysExhausted{};
    Key key = keys_.front();
    keys_.pop_front();
    return key;
}

}  // namespace vortlen
