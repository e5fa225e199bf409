// The tones of code 7 through SDL audio: queued, at most 32 waiting, played while the program
// goes on. The device is opened at the first tone, so an issue without one never touches the
// sound system; where no device can be opened, tones are skipped silently.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <vector>

namespace vortlen {

class TonePlayer {
public:
    static constexpr int kMaxQueuedTones = 32;

    TonePlayer() = default;
    ~TonePlayer() { close(); }
    TonePlayer(const TonePlayer&) = delete;
    TonePlayer& operator=(const TonePlayer&) = delete;

    // Queues one tone; blocks, sleeping, while 32 are already queued.
    void play();
    // Blocks, sleeping, until every queued tone has been played.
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
};

}  // namespace vortlen
