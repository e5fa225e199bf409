#include "app/read_command.h"

#include <memory>

#include "app/bookshelf/shelf_bookshelf.h"
#include "app/reports.h"
#include "console/console.h"
#include "reader/issue_at.h"
#include "reader/reader.h"
#include "reader/shelf_screen.h"

namespace vortlen {


Reading reading_of(const OpenedPath& opened, const CommandLine& line, const std::string& path,
                   std::FILE* report) {
    // The first page of a search's results shows as soon as it is known.
    const ShelfOptions options{.results_while_searching = true};
    if (opened.shelf) {
        if (line.at) {
            refuse_shelf(report, path, opened.shelf->issues().size());
            return {};
        }
        auto shelf = std::make_shared<ShelfBookshelf>(opened.shelf);
        return [=](Host& host) {
            const int status = run_program(
                host, [&](Console& console) { run_shelf(console, *shelf, options, line.find); },
                report);
            // Once the display is back.
            report_shelf_problems(report, *shelf);
            return status;
        };
    }
    // One issue: read as alone, or searched as a shelf of itself.
    const std::shared_ptr<const IssueSource> issue = opened.issue;
    const std::string place = title_place(path);
    // Made only where it is used: it reads the issue's title.
    const auto alone = [&] {
        return std::make_shared<ShelfBookshelf>(Shelf::of_one_issue(path, issue));
    };
    if (line.at) {
        const IssueAt at{line.entry, line.entry_line == 0 ? 1 : line.entry_line, line.find};
        return [=, shelf = alone()](Host& host) {
            return run_program(
                host, *issue,
                [&](Console& console) {
                    console.set_place(place);
                    run_issue_at(console, *shelf, at);
                },
                report);
        };
    }
    if (!line.find.empty()) {
        return [=, shelf = alone()](Host& host) {
            const int status = run_program(
                host, [&](Console& console) { run_results(console, *shelf, line.find, options); },
                report);
            report_shelf_problems(report, *shelf);
            return status;
        };
    }
    return [=](Host& host) {
        return run_program(
            host, *issue,
            [&](Console& console) {
                console.set_place(place);
                run_reader(console);
            },
            report);
    };
}

}  // namespace vortlen
