// The tones of code 7 through SDL audio: queued, at most 32 waiting, played while the program
// goes on. The device is opened at the first tone, so an issue without one never touches the
// sound system; where no device can be opened, tones are skipped silently. The waits for room
// and for the end are pauses the owner may fill (the window host handles its events in them).
#pragma once

#include <SDL.h>

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

namespace vortlen {

class TonePlayer {
public:
    static constexpr int kMaxQueuedTones = 32;

    // Sleeps for up to the given milliseconds; it may end early, and may throw to end the
    // program while the player waits (ProgramExit).
    using Pause = std::function<void(std::uint32_t)>;

    // Waits with SDL_Delay, or with `pause`.
    TonePlayer() = default;
    explicit TonePlayer(Pause pause) : pause_(std::move(pause)) {}
    ~TonePlayer() { close(); }
    TonePlayer(const TonePlayer&) = delete;
    TonePlayer& operator=(const TonePlayer&) = delete;

    // Queues one tone; blocks, pausing, while 32 are already queued.
    void play();
    // Blocks, pausing, until every queued tone has been played.
    void finish();
    // Stops the sound at once and gives the device back.
    void close();
    // Tones queued and not yet played, the one playing included; 0 without a device.
    int queued_tones() const;

private:
    enum class State { kNotOpened, kOpen, kUnavailable };

    bool ensure_open();
    std::uint32_t tone_bytes() const;
    std::uint32_t queued_bytes() const;
    void sleep_for_bytes(std::uint32_t bytes) const;

    State state_ = State::kNotOpened;
    SDL_AudioDeviceID device_ = 0;
    int rate_hz_ = 0;
    int device_buffer_samples_ = 0;
    bool anything_queued_ = false;
    std::vector<std::int16_t> tone_;
    Pause pause_ = [](std::uint32_t ms) { SDL_Delay(ms); };
};

}  // namespace vortlen
