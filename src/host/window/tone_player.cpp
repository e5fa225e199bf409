#include "host/window/tone_player.h"

#include <sys/stat.h>

#include <cstdlib>
#include <string>

#include "host/window/quiet_stderr.h"
#include "host/window/tone_wave.h"

namespace vortlen {

namespace {

constexpr int kRequestedRateHz = 48000;  // 800 Hz is then exactly 60 samples a period
constexpr Uint16 kDeviceBufferSamples = 1024;
constexpr std::uint32_t kBytesPerSample = sizeof(std::int16_t);
constexpr std::uint64_t kLongestSleepMs = 100;

bool is_set(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr && value[0] != '\0';
}

// Whether the desktop runs a PulseAudio server (or a socket that starts one): a server named
// in PULSE_SERVER, or the socket in the user's runtime directory.
bool pulse_server_offered() {
    if (is_set("PULSE_SERVER")) return true;
    if (!is_set("XDG_RUNTIME_DIR")) return false;
    const std::string socket = std::string(std::getenv("XDG_RUNTIME_DIR")) + "/pulse/native";
    struct stat status {};
    return ::stat(socket.c_str(), &status) == 0 && S_ISSOCK(status.st_mode);
}

// The sound drivers in the order they are tried. PipeWire and ALSA keep no state of their own;
// PulseAudio's client library makes folders in the user's home and runtime directory even when
// no server answers, so it comes last, and only where the desktop runs it. A user's own
// SDL_AUDIODRIVER still wins over this.
std::string preferred_audio_drivers() {
    return pulse_server_offered() ? "pipewire,alsa,pulseaudio" : "pipewire,alsa";
}

}  // namespace

bool TonePlayer::ensure_open() {
    if (state_ == State::kOpen) return true;
    if (state_ == State::kUnavailable) return false;
    state_ = State::kUnavailable;
    const QuietStandardError quiet;
    SDL_SetHint(SDL_HINT_AUDIODRIVER, preferred_audio_drivers().c_str());
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
    SDL_AudioSpec wanted{};
    wanted.freq = kRequestedRateHz;
    wanted.format = AUDIO_S16SYS;
    wanted.channels = 1;
    wanted.samples = kDeviceBufferSamples;
    SDL_AudioSpec obtained{};
    device_ = SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
    if (device_ == 0) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    rate_hz_ = obtained.freq;
    device_buffer_samples_ = obtained.samples;
    tone_ = tone_samples(rate_hz_);
    SDL_PauseAudioDevice(device_, 0);
    state_ = State::kOpen;
    return true;
}

std::uint32_t TonePlayer::tone_bytes() const {
    return static_cast<std::uint32_t>(tone_.size()) * kBytesPerSample;
}

std::uint32_t TonePlayer::queued_bytes() const { return SDL_GetQueuedAudioSize(device_); }

void TonePlayer::sleep_for_bytes(std::uint32_t bytes) const {
    const std::uint64_t samples = bytes / kBytesPerSample;
    const auto rate_hz = static_cast<std::uint64_t>(rate_hz_);
    // Rounded up, and a millisecond more, so that the wake-up finds the bytes gone; never more
    // than a tenth of a second at a time, since a device may also play faster than it says.
    const std::uint64_t delay_ms = (samples * 1000 + rate_hz - 1) / rate_hz + 1;
    // A pause may end early (the window host's ends at its next event): pause again until the
    // time is up, so that the last tone is never cut short.
    const std::uint64_t end_ms =
        SDL_GetTicks64() + (delay_ms < kLongestSleepMs ? delay_ms : kLongestSleepMs);
    for (std::uint64_t now_ms = SDL_GetTicks64(); now_ms < end_ms; now_ms = SDL_GetTicks64()) {
        pause_(static_cast<std::uint32_t>(end_ms - now_ms));
    }
}

int TonePlayer::queued_tones() const {
    if (state_ != State::kOpen || tone_.empty()) return 0;
    return static_cast<int>((queued_bytes() + tone_bytes() - 1) / tone_bytes());
}

void TonePlayer::play() {
    if (!ensure_open() || tone_.empty()) return;
    const std::uint32_t room_bytes = (kMaxQueuedTones - 1) * tone_bytes();
    for (std::uint32_t queued = queued_bytes(); queued > room_bytes; queued = queued_bytes()) {
        sleep_for_bytes(queued - room_bytes);
    }
    if (SDL_QueueAudio(device_, tone_.data(), tone_bytes()) == 0) anything_queued_ = true;
}

void TonePlayer::finish() {
    if (state_ != State::kOpen || !anything_queued_) return;
    for (std::uint32_t queued = queued_bytes(); queued > 0; queued = queued_bytes()) {
        sleep_for_bytes(queued);
    }
    // The last piece is in the device's own buffer now; let it play out.
    sleep_for_bytes(static_cast<std::uint32_t>(device_buffer_samples_) * kBytesPerSample);
    anything_queued_ = false;
}

void TonePlayer::close() {
    if (state_ != State::kOpen) return;
    SDL_CloseAudioDevice(device_);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    device_ = 0;
    state_ = State::kNotOpened;
}

}  // namespace vortlen
