// The terminal's suspend character found in what the terminal sends: the bytes before it are
// keys, the bytes after it are dropped as the terminal drops its input when it stops a job.
#include <gtest/gtest.h>

#include <optional>
#include <string_view>

#include "host/terminal/job_stop.h"

namespace vortlen {
namespace {

TEST(JobStop, BytesUpToTheSuspendCharacter) {
    struct Case {
        std::string_view bytes;
        std::optional<unsigned char> suspend_byte;
        std::string_view before;
        bool suspend;
    };
    const Case cases[] = {
        {.bytes = "abc", .suspend_byte = 0x1A, .before = "abc", .suspend = false},
        {.bytes = "ab\x1a" "cd", .suspend_byte = 0x1A, .before = "ab", .suspend = true},
        {.bytes = "\x1a", .suspend_byte = 0x1A, .before = "", .suspend = true},
        // Inside an escape sequence too: the terminal acts on the character wherever it comes.
        {.bytes = "\x1b[\x1a" "A", .suspend_byte = 0x1A, .before = "\x1b[", .suspend = true},
        // Another suspend character: Ctrl-Z is a key like any other.
        {.bytes = "\x1a\x19q", .suspend_byte = 0x19, .before = "\x1a", .suspend = true},
        // None (disabled, or no job control): nothing stops the program.
        {.bytes = "\x1a", .suspend_byte = std::nullopt, .before = "\x1a", .suspend = false},
    };
    for (const Case& c : cases) {
        const JobStop::Split split = JobStop::split(c.bytes, c.suspend_byte);
        EXPECT_EQ(split.before, c.before) << c.bytes;
        EXPECT_EQ(split.suspend, c.suspend) << c.bytes;
    }
}

}  // namespace
}  // namespace vortlen
