// vortlen: reads the magazine issue in the current directory: in a window where a graphical
// display can be opened, else in the terminal it is started from.
#include <cstdio>
#include <exception>
#include <memory>
#include <optional>
#include <string_view>

#include "app/window_loader.h"
#include "console/console.h"
#include "host/terminal/terminal_host.h"
#include "reader/reader.h"
#include "source/directory_source.h"
#include "source/source_error.h"

namespace {

constexpr char kUsage[] =
    "usage: vortlen [--display text|pixels|auto] [--blocks sextant|halfblock|ascii]\n"
    "  run it in the directory of an issue; --display text or pixels reads it in the terminal\n";

struct Options {
    vortlen::TerminalOptions terminal;
    bool terminal_asked = false;  // --display text or pixels: the terminal, not a window
};

// The options, or nothing after a usage error (reported).
std::optional<Options> parse_options(int argc, char** argv) {
    Options options;
    for (int i = 1; i < argc; ++i) {
        const std::string_view name = argv[i];
        const char* value = i + 1 < argc ? argv[i + 1] : nullptr;
        const std::string_view v = value != nullptr ? value : "";
        if (name == "--display" && (v == "text" || v == "pixels" || v == "auto")) {
            using vortlen::DisplayMode;
            options.terminal.display = v == "text"     ? DisplayMode::text
                                       : v == "pixels" ? DisplayMode::pixels
                                                       : DisplayMode::automatic;
            options.terminal_asked = v != "auto";
        } else if (name == "--blocks" && (v == "sextant" || v == "halfblock" || v == "ascii")) {
            using vortlen::BlockStyle;
            options.terminal.blocks = v == "sextant"     ? BlockStyle::sextant
                                      : v == "halfblock" ? BlockStyle::halfblock
                                                         : BlockStyle::ascii;
        } else {
            std::fprintf(stderr, "vortlen: %s %s\n%s", argv[i],
                         value == nullptr || (name != "--display" && name != "--blocks")
                             ? "is not an option here"
                             : "has no such value",
                         kUsage);
            return std::nullopt;
        }
        ++i;
    }
    return options;
}

int read_issue(const vortlen::IssueSource& issue, const Options& options) {
    if (!options.terminal_asked) {
        if (auto window = vortlen::open_window_host()) {
            return vortlen::run_program(*window, issue, vortlen::run_reader, stderr);
        }
    }
    try {
        vortlen::TerminalHost host(options.terminal);
        return vortlen::run_program(host, issue, vortlen::run_reader, stderr);
    } catch (const vortlen::PixelsUnavailable& error) {
        std::fprintf(stderr, "vortlen: --display pixels: %s\n", error.what());
        return 2;
    } catch (const vortlen::TerminalUnavailable& error) {
        std::fprintf(stderr, "vortlen: %s\n", error.what());
        return 1;
    }
}

}  // namespace

int main(int argc, char** argv) {
    const std::optional<Options> options = parse_options(argc, argv);
    if (!options) return 2;
    std::unique_ptr<vortlen::IssueSource> issue;
    try {
        issue = std::make_unique<vortlen::DirectorySource>(".");
    } catch (const vortlen::SourceError& error) {
        std::fprintf(stderr, "vortlen: .: %s\n", error.what());
        return 1;
    }
    // Whatever a host throws, run_program has had the display restored before it comes here.
    try {
        return read_issue(*issue, *options);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "vortlen: %s\n", error.what());
    } catch (...) {
        std::fputs("vortlen: ended by an unexpected error\n", stderr);
    }
    return 1;
}
