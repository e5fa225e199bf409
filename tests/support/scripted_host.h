// A host for the console's own tests, which link nothing but the console: keys typed ahead from a
// list, every presented frame kept, tones counted, the screen given back at restore() kept.
#pragma once

#include <cstdint>
#include <deque>
#include <optional>
#include <string_view>
#include <vector>

#include "console/host.h"

namespace vortlen {

// Thrown by wait() when the program waits for a key and none is left.
struct NoKeysLeft {};

class ScriptedHost : public Host {
public:
    ScriptedHost() = default;
    explicit ScriptedHost(std::vector<Key> keys) : keys_(keys.begin(), keys.end()) {}

    void type(Key key) { keys_.push_back(key); }
    // Each byte one key with that character code.
    void type(std::string_view characters) {
        for (const char c : characters) type(Key::character(static_cast<std::uint8_t>(c)));
    }

    void present(const Bitmap& screen) override { frames_.push_back(screen); }
    std::optional<Key> poll(const Bitmap&) override {
        if (keys_.empty()) return std::nullopt;
        return next();
    }
    Key wait(const Bitmap& screen) override {
        present(screen);
        if (keys_.empty()) throw NoKeysLeft{};
        return next();
    }
    void tone() override { ++tones_; }
    void finish_tones() override {}
    void restore(const Bitmap& screen) override { restored_screen_ = screen; }

    const std::vector<Bitmap>& frames() const { return frames_; }
    int tones() const { return tones_; }
    std::size_t keys_left() const { return keys_.size(); }
    // The screen just before the display was given back; empty until restore().
    const std::optional<Bitmap>& restored_screen() const { return restored_screen_; }

private:
    Key next() {
        const Key key = keys_.front();
        keys_.pop_front();
        return key;
    }

    std::deque<Key> keys_;
    std::vector<Bitmap> frames_;
    int tones_ = 0;
    std::optional<Bitmap> restored_screen_;
};

}  // namespace vortlen
