// The headless host: keys typed ahead from a list, the presented frames kept (every one, or only
// the last), tones counted. It runs the very same reader as the terminal and the window (tests,
// vortlen-shot).
#pragma once

#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "console/host.h"

namespace vortlen {

// Thrown by wait() when the program waits for a key and none is left.
struct KeysExhausted {};

class HeadlessHost : public Host {
public:
    // Which presented frames stay: every one (tests look at them all), or only the last, so that
    // memory stays the same whatever the number of keys (vortlen-shot).
    enum class Frames { kEvery, kLast };

    HeadlessHost() = default;
    explicit HeadlessHost(std::vector<Key> keys, Frames kept = Frames::kEvery);

    void type(Key key) { keys_.push_back(key); }
    // Each byte one key with that character code.
    void type(std::string_view characters);

    void present(const Bitmap& screen) override;
    std::optional<Key> poll(const Bitmap& screen) override;
    // Nothing happens outside: the keys are taken only when the program asks for a key, so a
    // run is the same however long its waits on its own work take.
    std::optional<Key> poll_now(const Bitmap&) override { return std::nullopt; }
    Key wait(const Bitmap& screen) override;
    void tone() override { ++tones_; }
    void finish_tones() override {}
    void restore(const Bitmap& screen) override { restored_screen_ = screen; }
    void set_title(std::string_view title) override { title_ = title; }
    void set_where(const ScreenWhere& where) override { where_ = where; }

    const std::vector<Bitmap>& frames() const { return frames_; }
    int tones() const { return tones_; }
    std::size_t keys_left() const { return keys_.size(); }
    // The screen just before the display was given back; empty until restore().
    const std::optional<Bitmap>& restored_screen() const { return restored_screen_; }
    // The title last named; empty until one is.
    const std::string& title() const { return title_; }
    // The screen last named; empty until one is.
    const ScreenWhere& where() const { return where_; }

private:
    std::deque<Key> keys_;
    Frames kept_ = Frames::kEvery;
    std::vector<Bitmap> frames_;
    int tones_ = 0;
    std::optional<Bitmap> restored_screen_;
    std::string title_;
    ScreenWhere where_;
};

}  // namespace vortlen
