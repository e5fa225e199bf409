// Asking tmux about the pane: the pane's name from the environment reaches tmux as one argument,
// and no shell ever reads it.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "host/terminal/tmux_query.h"
#include "support/test_support.h"

namespace vortlen {
namespace {

// PATH set to one directory for the test's length, and put back after it.
class PathOf {
public:
    explicit PathOf(const std::filesystem::path& directory) {
        if (const char* path = std::getenv("PATH")) saved_ = path;
        ::setenv("PATH", directory.c_str(), 1);
    }
    ~PathOf() { ::setenv("PATH", saved_.c_str(), 1); }
    PathOf(const PathOf&) = delete;
    PathOf& operator=(const PathOf&) = delete;

private:
    std::string saved_;
};

TEST(TmuxQuery, ThePaneNameIsOneArgumentAndNoCommand) {
    TempDirectory bin;
    // A stand-in for tmux that prints each argument it was given in brackets.
    bin.write_file("tmux", "#!/bin/sh\nfor a in \"$@\"; do printf '[%s]' \"$a\"; done\n");
    ::chmod((bin.path() / "tmux").c_str(), 0755);
    const std::string marker = (bin.path() / "ran").string();
    const std::string pane = "%1'; touch " + marker + "; echo '";
    PathOf path(bin.path());

    EXPECT_EQ(tmux_display(pane.c_str(), "#{pane_top} #{pane_left}"),
              "[display-message][-p][-t][" + pane + "][#{pane_top} #{pane_left}]");
    EXPECT_FALSE(std::filesystem::exists(marker));
}

TEST(TmuxQuery, NothingWhereTmuxCannotBeRun) {
    TempDirectory empty;
    PathOf path(empty.path());
    EXPECT_EQ(tmux_display("%1", "#{pane_top}"), "");
}

}  // namespace
}  // namespace vortlen
