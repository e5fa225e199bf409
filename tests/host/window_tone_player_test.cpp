// The tone queue on SDL's disk audio driver, which writes the samples to a file instead of a
// sound card: no sound is heard and no device is needed.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "host/window/tone_player.h"
#include "host/window/tone_wave.h"

namespace vortlen {
namespace {

// Sets the SDL audio variables for one test and clears them after it.
class AudioEnvironment {
public:
    AudioEnvironment(const char* driver, const std::string& file, const char* delay_ms) {
        setenv("SDL_AUDIODRIVER", driver, 1);
        setenv("SDL_DISKAUDIOFILE", file.c_str(), 1);
        setenv("SDL_DISKAUDIODELAY", delay_ms, 1);
    }
    ~AudioEnvironment() {
        unsetenv("SDL_AUDIODRIVER");
        unsetenv("SDL_DISKAUDIOFILE");
        unsetenv("SDL_DISKAUDIODELAY");
    }
    AudioEnvironment(const AudioEnvironment&) = delete;
    AudioEnvironment& operator=(const AudioEnvironment&) = delete;
};

std::string temp_path(const std::string& name) {
    return ::testing::TempDir() + name + "." + std::to_string(::getpid());
}

std::vector<std::int16_t> read_samples(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    const std::vector<char> bytes((std::istreambuf_iterator<char>(in)),
                                  std::istreambuf_iterator<char>());
    std::vector<std::int16_t> samples(bytes.size() / 2);
    std::copy_n(bytes.data(), samples.size() * 2, reinterpret_cast<char*>(samples.data()));
    return samples;
}

TEST(TonePlayer, KeepsAtMost32TonesQueuedAndPlaysEveryOne) {
    const std::string file = temp_path("tones.raw");
    {
        // 2 ms for each 1024-sample buffer: the device plays about ten times faster than real
        // time, yet slower than the tones are queued, so the queue fills up.
        const AudioEnvironment environment("disk", file, "2");
        TonePlayer player;
        constexpr int kTones = 40;
        int most_queued = 0;
        for (int i = 0; i < kTones; ++i) {
            player.play();
            most_queued = std::max(most_queued, player.queued_tones());
        }
        EXPECT_EQ(most_queued, TonePlayer::kMaxQueuedTones);
        player.finish();
        EXPECT_EQ(player.queued_tones(), 0);
        player.close();
    }
    const std::vector<std::int16_t> samples = read_samples(file);
    std::remove(file.c_str());
    // The driver writes silence around the tones; the tones themselves follow one another
    // without a gap, each a quarter second at 48 kHz starting high.
    const auto first = std::find_if(samples.begin(), samples.end(), [](auto s) { return s != 0; });
    ASSERT_NE(first, samples.end());
    const long tone_samples_count =
        std::count_if(samples.begin(), samples.end(), [](auto s) { return s != 0; });
    EXPECT_EQ(tone_samples_count, 40L * 12000);
    EXPECT_EQ(*first, kToneAmplitude);
    EXPECT_TRUE(std::all_of(first, first + 40L * 12000, [](auto s) { return s != 0; }));
}

TEST(TonePlayer, WithoutASoundDeviceSkipsTonesSilently) {
    const AudioEnvironment environment("no-such-driver", temp_path("unused.raw"), "2");
    TonePlayer player;
    ::testing::internal::CaptureStderr();
    for (int i = 0; i < 40; ++i) player.play();  // would block here if tones were queued
    player.finish();
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(player.queued_tones(), 0);
}

}  // namespace
}  // namespace vortlen
