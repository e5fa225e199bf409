// vortlen: reads an issue of the magazine (a directory, an archive, a disk image; without an
// argument the current directory) in a window where a graphical display can be opened, else in
// the terminal it is started from; or lists or extracts the issue's files.
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "app/bookshelf/shelf_bookshelf.h"
#include "app/command_line.h"
#include "app/issue_commands.h"
#include "app/read_command.h"
#include "app/reports.h"
#include "app/shelf_commands.h"
#include "app/text_command.h"
#include "app/version.h"
#include "app/window_loader.h"
#include "console/console.h"
#include "console/file_errors.h"
#include "host/terminal/terminal_host.h"
#include "reader/reader.h"
#include "reader/shelf_screen.h"
#include "shelf/shelf_open.h"
#include "source/archive/archive_members.h"
#include "source/errno_words.h"
#include "source/folder_beneath.h"
#include "source/source_error.h"

namespace {

constexpr int kUsageStatus = 2;

vortlen::TerminalOptions terminal_options(const vortlen::CommandLine& line) {
    using vortlen::BlocksChoice;
    using vortlen::BlockStyle;
    using vortlen::DisplayChoice;
    using vortlen::DisplayMode;
    vortlen::TerminalOptions options;
    options.display = line.display == DisplayChoice::kText     ? DisplayMode::kText
                      : line.display == DisplayChoice::kPixels ? DisplayMode::kPixels
                                                               : DisplayMode::kAutomatic;
    options.blocks = line.blocks == BlocksChoice::kHalfblock ? BlockStyle::kHalfblock
                     : line.blocks == BlocksChoice::kAscii   ? BlockStyle::kAscii
                                                             : BlockStyle::kSextant;
    return options;
}

using vortlen::Reading;

// Words from elsewhere (a display's or a terminal's name, a library's message, a command-line
// argument) by the one rule for names, so that none of their bytes acts on the terminal.
std::string shown(std::string_view words) { return vortlen::printable_file_name(words); }

// Where a display was named but no window opened, and the terminal cannot be had either, the
// one line says both: "vortlen: cannot open a window on :1 (…); standard input …".
int read_in_terminal(const Reading& reading, const vortlen::CommandLine& line,
                     const vortlen::WindowOpening& window) {
    try {
        vortlen::TerminalHost host(terminal_options(line));
        return reading(host);
    } catch (const vortlen::PixelsUnavailable& error) {
        std::fprintf(stderr, "vortlen: --display pixels: %s\n", shown(error.what()).c_str());
        return kUsageStatus;
    } catch (const vortlen::TerminalUnavailable& error) {
        if (window.why_not.empty() || window.module_failed) {
            std::fprintf(stderr, "vortlen: %s\n", shown(error.what()).c_str());
        } else {
            std::fprintf(stderr, "vortlen: %s; %s\n", shown(window.why_not).c_str(),
                         shown(error.what()).c_str());
        }
        return 1;
    }
}

int read_on_host(const Reading& reading, const vortlen::CommandLine& line) {
    // --display text or pixels asks for the terminal, not a window.
    if (line.display != vortlen::DisplayChoice::kAuto) return read_in_terminal(reading, line, {});
    const vortlen::WindowOpening window = vortlen::open_window_host();
    if (window.host) return reading(*window.host);
    // Said before the terminal takes over the screen: the installation is at fault.
    if (window.module_failed) std::fprintf(stderr, "vortlen: %s\n", shown(window.why_not).c_str());
    return read_in_terminal(reading, line, window);
}

// True when opening `path` failed as nothing is there: no file or folder of the host by that
// name, nor a member of an archive it runs through.
bool names_nothing(const std::string& path, const vortlen::SourceError& error) {
    struct stat status {};
    if (vortlen::look_at_host_path(path, status, false) == 0) return false;
    const std::string_view words = error.what();
    return words == vortlen::errno_words(ENOENT) || words == vortlen::errno_words(ENOTDIR);
}

// The issue or shelf at `path`, or neither after one line on standard error. Where nothing is
// at `path` and it holds \xNN escapes, the path they stand for is opened, and `path` becomes
// it: the first field of a line of --search, odd bytes and ':' written so, opens as it was
// written. A name that holds the escapes as typed is opened by that name, as it is there.
vortlen::OpenedPath open_or_report(std::string& path) {
    try {
        return vortlen::open_path(path);
    } catch (const vortlen::SourceError& error) {
        const std::string bytes = vortlen::unescaped_name(path);
        if (bytes == path || !names_nothing(path, error)) {
            vortlen::report(stderr, path, error.what());
            return {};
        }
        try {
            vortlen::OpenedPath opened = vortlen::open_path(bytes);
            path = bytes;
            return opened;
        } catch (const vortlen::SourceError& unescaped) {
            // Nothing there either: the path as typed is named; else what is there is.
            if (names_nothing(bytes, unescaped)) {
                vortlen::report(stderr, path, error.what());
            } else {
                vortlen::report(stderr, bytes, unescaped.what());
            }
            return {};
        }
    }
}

// Status 0 once standard output has taken everything; a text that could not be written is no
// success (a full disk, a closed pipe).
int finish_output() {
    return vortlen::output_complete(stdout, stderr) ? 0 : vortlen::kTroubleStatus;
}

// grep's options of --search; colour where asked, or where standard output is a terminal and
// NO_COLOR is unset (https://no-color.org: set to anything but an empty string).
vortlen::SearchOptions search_options(const vortlen::CommandLine& line) {
    const char* no_color = std::getenv("NO_COLOR");
    const bool auto_color = isatty(STDOUT_FILENO) == 1 && (no_color == nullptr || *no_color == 0);
    return vortlen::SearchOptions{
        .whole_words = line.whole_words,
        .output = line.search_output,
        .color = line.color == vortlen::ColorChoice::kAlways ||
                 (line.color == vortlen::ColorChoice::kAuto && auto_color),
    };
}

int run_command(const vortlen::CommandLine& line) {
    if (line.command == vortlen::Command::kHelp) {
        vortlen::write_output(stdout, vortlen::help_text());
        return finish_output();
    }
    if (line.command == vortlen::Command::kVersion) {
        vortlen::write_output(stdout, "vortlen " + std::string(vortlen::kVersion) + "\n");
        return finish_output();
    }
    if (line.command == vortlen::Command::kSearch) {
        return vortlen::search_command(line.text, line.paths, search_options(line), stdout, stderr);
    }
    std::string path = line.issue.empty() ? "." : line.issue;
    const vortlen::OpenedPath opened = open_or_report(path);
    if (!opened.issue && !opened.shelf) return 1;
    if (line.command == vortlen::Command::kRead) {
        const Reading reading = vortlen::reading_of(opened, line, path, stderr);
        return reading ? read_on_host(reading, line) : 1;
    }
    if (opened.shelf && line.command == vortlen::Command::kList) {
        return vortlen::list_shelf(*opened.shelf, stdout, stderr);
    }
    if (opened.shelf) {
        vortlen::refuse_shelf(stderr, path, opened.shelf->issues().size());
        return 1;
    }
    if (line.command == vortlen::Command::kList) {
        return vortlen::list_issue(*opened.issue, path, stdout, stderr);
    }
    if (line.command == vortlen::Command::kText) {
        return vortlen::text_command(*opened.issue, path, line.entry, stdout, stderr);
    }
    return vortlen::extract_issue(*opened.issue, path, line.directory, stderr);
}

}  // namespace

int main(int argc, char** argv) {
    vortlen::read_the_local_time_zone_once();
    const std::vector<std::string_view> args(argv + 1, argv + argc);
    vortlen::CommandLine line;
    try {
        line = vortlen::parse_command_line(args);
    } catch (const vortlen::CommandLineError& error) {
        std::fprintf(stderr, "vortlen: %s; %s", shown(error.what()).c_str(),
                     vortlen::usage_line().c_str());
        return kUsageStatus;
    }
    // Whatever a host throws, run_program has had the display restored before it comes here.
    try {
        return run_command(line);
    } catch (const std::exception& error) {
        // Its words may hold a path (a file system's error does).
        std::fprintf(stderr, "vortlen: %s\n", shown(error.what()).c_str());
    } catch (...) {
        std::fputs("vortlen: ended by an unexpected error\n", stderr);
    }
    return 1;
}
