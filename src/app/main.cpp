// vortlen: reads the magazine issue in the current directory: in a window where a graphical
// display can be opened, else in the terminal it is started from.
#include <cstdio>
#include <exception>
#include <memory>

#include "app/window_loader.h"
#include "console/console.h"
#include "host/terminal/terminal_host.h"
#include "reader/reader.h"
#include "source/directory_source.h"
#include "source/source_error.h"

namespace {

int read_issue(const vortlen::IssueSource& issue) {
    if (auto window = vortlen::open_window_host()) {
        return vortlen::run_program(*window, issue, vortlen::run_reader, stderr);
    }
    try {
        vortlen::TerminalHost host;
        return vortlen::run_program(host, issue, vortlen::run_reader, stderr);
    } catch (const vortlen::TerminalUnavailable& error) {
        std::fprintf(stderr, "vortlen: %s\n", error.what());
        return 1;
    }
}

}  // namespace

int main(int argc, char**) {
    if (argc > 1) {
        std::fputs("usage: vortlen  (no arguments: run it in the directory of an issue)\n", stderr);
        return 2;
    }
    std::unique_ptr<vortlen::IssueSource> issue;
    try {
        issue = std::make_unique<vortlen::DirectorySource>(".");
    } catch (const vortlen::SourceError& error) {
        std::fprintf(stderr, "vortlen: .: %s\n", error.what());
        return 1;
    }
    // Whatever a host throws, run_program has had the display restored before it comes here.
    try {
        return read_issue(*issue);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "vortlen: %s\n", error.what());
    } catch (...) {
        std::fputs("vortlen: ended by an unexpected error\n", stderr);
    }
    return 1;
}
