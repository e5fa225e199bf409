// vortlen: reads an issue of the magazine (a directory, an archive, a disk image; without an
// argument the current directory) in a window where a graphical display can be opened, else in
// the terminal it is started from; or lists or extracts the issue's files.
#include <cerrno>
#include <cstdio>
#include <exception>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "app/command_line.h"
#include "app/issue_commands.h"
#include "app/version.h"
#include "app/window_loader.h"
#include "console/console.h"
#include "host/terminal/terminal_host.h"
#include "reader/reader.h"
#include "source/archive/archive_members.h"
#include "source/errno_words.h"
#include "source/open/open_issue.h"
#include "source/source_error.h"

namespace {

constexpr int kUsageStatus = 2;

vortlen::TerminalOptions terminal_options(const vortlen::CommandLine& line) {
    using vortlen::BlocksChoice;
    using vortlen::BlockStyle;
    using vortlen::DisplayChoice;
    using vortlen::DisplayMode;
    vortlen::TerminalOptions options;
    options.display = line.display == DisplayChoice::kText     ? DisplayMode::text
                      : line.display == DisplayChoice::kPixels ? DisplayMode::pixels
                                                               : DisplayMode::automatic;
    options.blocks = line.blocks == BlocksChoice::kHalfblock ? BlockStyle::halfblock
                     : line.blocks == BlocksChoice::kAscii   ? BlockStyle::ascii
                                                             : BlockStyle::sextant;
    return options;
}

// Where a display was named but no window opened, and the terminal cannot be had either, the
// one line says both: "vortlen: cannot open a window on :1 (…); standard input …".
int read_in_terminal(const vortlen::IssueSource& issue, const vortlen::CommandLine& line,
                     const vortlen::WindowOpening& window) {
    try {
        vortlen::TerminalHost host(terminal_options(line));
        return vortlen::run_program(host, issue, vortlen::run_reader, stderr);
    } catch (const vortlen::PixelsUnavailable& error) {
        std::fprintf(stderr, "vortlen: --display pixels: %s\n", error.what());
        return kUsageStatus;
    } catch (const vortlen::TerminalUnavailable& error) {
        if (window.why_not.empty() || window.module_failed) {
            std::fprintf(stderr, "vortlen: %s\n", error.what());
        } else {
            std::fprintf(stderr, "vortlen: %s; %s\n", window.why_not.c_str(), error.what());
        }
        return 1;
    }
}

int read_issue(const vortlen::IssueSource& issue, const vortlen::CommandLine& line) {
    // --display text or pixels asks for the terminal, not a window.
    if (line.display != vortlen::DisplayChoice::kAuto) return read_in_terminal(issue, line, {});
    const vortlen::WindowOpening window = vortlen::open_window_host();
    if (window.host) return vortlen::run_program(*window.host, issue, vortlen::run_reader, stderr);
    // Said before the terminal takes over the screen: the installation is at fault.
    if (window.module_failed) std::fprintf(stderr, "vortlen: %s\n", window.why_not.c_str());
    return read_in_terminal(issue, line, window);
}

// The issue at `path`, or null after one line on standard error.
std::unique_ptr<vortlen::IssueSource> open_or_report(const std::string& path) {
    try {
        return vortlen::open_issue(path);
    } catch (const vortlen::SourceError& error) {
        std::fprintf(stderr, "vortlen: %s: %s\n", path.c_str(), error.what());
        return nullptr;
    }
}

// Status 0 once standard output has taken everything; a text that could not be written is no
// success (a full disk, a closed pipe): one line and status 1.
int flush_standard_output() {
    if (std::fflush(stdout) == 0) return 0;
    std::fprintf(stderr, "vortlen: standard output: %s\n", vortlen::errno_words(errno).c_str());
    return 1;
}

int run_command(const vortlen::CommandLine& line) {
    if (line.command == vortlen::Command::kHelp) {
        std::fputs(vortlen::help_text().c_str(), stdout);
        return flush_standard_output();
    }
    if (line.command == vortlen::Command::kVersion) {
        std::printf("vortlen %.*s\n", static_cast<int>(vortlen::kVersion.size()),
                    vortlen::kVersion.data());
        return flush_standard_output();
    }
    const std::string path = line.issue.empty() ? "." : line.issue;
    const std::unique_ptr<vortlen::IssueSource> issue = open_or_report(path);
    if (!issue) return 1;
    switch (line.command) {
        case vortlen::Command::kList:
            return vortlen::list_issue(*issue, path, stdout, stderr);
        case vortlen::Command::kExtract:
            return vortlen::extract_issue(*issue, path, line.directory, stderr);
        default:
            return read_issue(*issue, line);
    }
}

}  // namespace

int main(int argc, char** argv) {
    vortlen::read_the_local_time_zone_once();
    const std::vector<std::string_view> args(argv + 1, argv + argc);
    vortlen::CommandLine line;
    try {
        line = vortlen::parse_command_line(args);
    } catch (const vortlen::CommandLineError& error) {
        std::fprintf(stderr, "vortlen: %s; %s", error.what(), vortlen::usage_line().c_str());
        return kUsageStatus;
    }
    // Whatever a host throws, run_program has had the display restored before it comes here.
    try {
        return run_command(line);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "vortlen: %s\n", error.what());
    } catch (...) {
        std::fputs("vortlen: ended by an unexpected error\n", stderr);
    }
    return 1;
}
