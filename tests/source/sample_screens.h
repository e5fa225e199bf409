// Every screen of the sample issue, as a reader who visits them all sees them: the title, both
// index pages, each entry in turn with every page of it (the picture included), a number that
// names no entry, and the quit key. The run is driven by what the screen shows, so that it takes
// the same path from any source that holds the same files:
//
//   EXPECT_EQ(screen_difference(sample_screens(directory), sample_screens(image)), "");
#pragma once

#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "console/console.h"
#include "console/host.h"
#include "host/cells/cells.h"
#include "reader/reader.h"
#include "support/test_support.h"

namespace vortlen {

// The sample issue's folder and the number of entries its index holds.
inline const std::string kSampleIssueDir = VORTLEN_SOURCE_DIR "/samples/issue";
inline constexpr int kSampleEntries = 10;

struct SampleScreens {
    std::vector<Bitmap>
        frames;          // every screen presented, in order, and the last one before the end
    int status = -1;     // the reader's exit status (0 after the quit key)
    std::string report;  // the fatal report's line, if there was one
};

namespace sample_tour {

inline constexpr std::string_view kMenu = "<N>ext page  <P>revious page  <Q>uit  <S>elect file";

// Keys only while the reader waits: polls find nothing, so a picture draws whole. At a wait with
// no keys queued, the menu on the screen asks for the next step of the tour; any other screen (a
// page of an article, its end, a picture) is passed with a blank.
class TourHost final : public Host {
public:
    explicit TourHost(std::deque<std::string> steps) : steps_(std::move(steps)) {}

    void present(const Bitmap& screen) override { frames_.push_back(screen); }
    std::optional<Key> poll(const Bitmap&) override { return std::nullopt; }
    Key wait(const Bitmap& screen) override {
        present(screen);
        if (keys_.empty()) {
            const bool at_menu = screen_text(screen).find(kMenu) != std::string::npos;
            if (!at_menu) return Key::character(' ');
            if (steps_.empty()) throw ProgramExit{-1};  // the tour did not reach its quit key
            keys_ = steps_.front();
            steps_.pop_front();
        }
        const char next = keys_.front();
        keys_.erase(0, 1);
        return Key::character(static_cast<std::uint8_t>(next));
    }
    void tone() override {}
    void finish_tones() override {}
    void restore(const Bitmap& screen) override { frames_.push_back(screen); }

    std::vector<Bitmap>& frames() { return frames_; }

private:
    std::deque<std::string> steps_;
    std::string keys_;
    std::vector<Bitmap> frames_;
};

}  // namespace sample_tour

// Runs the tour of the sample issue over `issue` on a headless host.
inline SampleScreens sample_screens(const IssueSource& issue) {
    // The title's wait takes a blank like every screen that is not the menu.
    std::deque<std::string> steps = {"n", "p"};
    for (int entry = 1; entry <= kSampleEntries; ++entry) {
        steps.push_back("s" + std::to_string(entry) + "\r");
    }
    steps.push_back("s99\r");  // no such entry: the index again
    steps.push_back("q");
    sample_tour::TourHost host(std::move(steps));
    SampleScreens screens;
    std::FILE* report = std::tmpfile();
    screens.status = run_program(host, issue, run_reader, report);
    screens.report = file_text(report);
    std::fclose(report);
    screens.frames = std::move(host.frames());
    return screens;
}

// "" when both runs showed the same screens, pixel for pixel, and ended alike; else the first
// difference in words.
inline std::string screen_difference(const SampleScreens& expected, const SampleScreens& got) {
    if (expected.status != got.status || expected.report != got.report) {
        return "ended with status " + std::to_string(got.status) + " (" + got.report + "), not " +
               std::to_string(expected.status) + " (" + expected.report + ")";
    }
    const std::size_t common = std::min(expected.frames.size(), got.frames.size());
    for (std::size_t i = 0; i < common; ++i) {
        if (expected.frames[i] == got.frames[i]) continue;
        return "screen " + std::to_string(i) + " differs; expected:\n" +
               screen_text(expected.frames[i]) + "got:\n" + screen_text(got.frames[i]);
    }
    if (expected.frames.size() != got.frames.size()) {
        return std::to_string(got.frames.size()) + " screens, not " +
               std::to_string(expected.frames.size());
    }
    return "";
}

}  // namespace vortlen
