// The tour of every screen of the sample issue, from its directory and from the same files held
// in memory in another order: the same screens, pixel for pixel.
#include "sample_screens.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "source/directory_source.h"
#include "source/memory_source.h"

namespace vortlen {
namespace {

// The sample issue's files in memory, in reverse byte order of their names.
MemoryIssueSource sample_in_memory() {
    std::vector<std::filesystem::path> paths;
    for (const auto& entry : std::filesystem::directory_iterator(kSampleIssueDir)) {
        paths.push_back(entry.path());
    }
    std::sort(paths.rbegin(), paths.rend());
    MemoryIssueSource issue;
    for (const auto& path : paths) {
        std::ifstream in(path, std::ios::binary);
        issue.add(path.filename().string(),
                  std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {}));
    }
    return issue;
}

bool some_screen_shows(const SampleScreens& screens, std::string_view text) {
    return std::any_of(screens.frames.begin(), screens.frames.end(), [&](const Bitmap& frame) {
        return screen_text(frame).find(text) != std::string::npos;
    });
}

TEST(SampleScreens, TheTourVisitsEveryScreenAndEndsWithTheQuitKey) {
    const SampleScreens screens = sample_screens(DirectorySource(kSampleIssueDir));
    EXPECT_EQ(screens.status, 0);
    EXPECT_EQ(screens.report, "");
    EXPECT_TRUE(some_screen_shows(screens, "10) NEXT/TXT")) << "the second index page";
    EXPECT_TRUE(some_screen_shows(screens, "Press <Q>uit any other key to continue..."));
    for (const char* name : {"HELLO.TXT", "TIPS.DOC", "ASMCORN.TXT", "NEXT.TXT"}) {
        EXPECT_TRUE(some_screen_shows(screens, std::string("End of ") + name)) << name;
    }
    ASSERT_FALSE(screens.frames.empty());
    EXPECT_EQ(screens.frames.back(), Bitmap{}) << "Q clears the screen before the end";
}

TEST(SampleScreens, AreTheSameFromTheDirectoryAndFromMemory) {
    EXPECT_EQ(screen_difference(sample_screens(DirectorySource(kSampleIssueDir)),
                                sample_screens(sample_in_memory())),
              "");
}

// One byte more at the start of the last article changes one of its screens.
TEST(SampleScreens, ADifferentIssueShowsAsADifference) {
    const MemoryIssueSource sample = sample_in_memory();
    MemoryIssueSource edited;
    for (MemoryIssueSource::File file : sample.files()) {
        if (file.name == "NEXT.TXT") file.bytes.insert(file.bytes.begin(), 'X');
        edited.add(file.name, file.bytes);
    }
    EXPECT_NE(
        screen_difference(sample_screens(DirectorySource(kSampleIssueDir)), sample_screens(edited)),
        "");
}

}  // namespace
}  // namespace vortlen
