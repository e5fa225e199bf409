// The headless host: keys typed ahead from a list, every presented frame kept, tones counted.
// It runs the very same reader as the terminal and the window (tests, vortlen-shot).
#pragma once

#include <deque>
#include <optional>
#include <string_view>
#include <vector>

#include "console/host.h"

namespace vortlen {

// Thrown by wait() when the program waits for a key and none is left.
struct KeysExhausted {};

class HeadlessHost : public Host {
public:
    HeadlessHost() = default;
    explicit HeadlessHost(std::vector<Key> keys);

    void type(Key key) { keys_.push_back(key); }
    // Each byte one key with that character code.
    void type(std::string_view characters);

    void present(const Bitmap& screen) override { frames_.push_back(screen); }
    std::optional<Key> poll(const Bitmap& screen) override;
    Key wait(const Bitmap& screen) override;
    void tone() override { ++tones_; }
    void finish_tones() override {}
    void restore(const Bitmap& screen) override { restored_screen_ = screen; }

    const std::vector<Bitmap>& frames() const { return frames_; }
    int tones() const { return tones_; }
    std::size_t keys_left() const { return keys_.size(); }
    // The screen just before the display was given back; empty until restore().
    const std::optional<Bitmap>& restored_screen() const { return restored_screen_; }

private:
    std::deque<Key> keys_;
    std::vector<Bitmap> frames_;
    int tones_ = 0;
    std::optional<Bitmap> restored_screen_;
};

}  // namespace vortlen
