#include "reader/shelf_issue.h"

#include <exception>
#include <memory>
#include <optional>
#include <string>

#include "console/file_errors.h"
#include "reader/locations.h"

namespace vortlen {

void run_shelf_issue(Console& console, const Bookshelf& shelf, std::size_t index,
                     const std::function<void(Console&)>& body) {
    std::shared_ptr<const IssueSource> issue;
    std::string why_not;
    try {
        issue = shelf.open_issue(index);
    } catch (const std::exception& error) {
        why_not = error.what();
    }
    std::optional<FatalError> fatal;
    if (issue) {
        fatal = console.run_issue(*issue, body);
    } else {
        // An issue that can no longer be opened is an index that cannot be found: the report of
        // that, with the reason.
        fatal = console.run_issue(console.issue(), [&](Console&) {
            throw FatalError{err::kFileNotFound, at(Location::kOpenIndex), why_not};
        });
    }
    if (fatal) {
        console.keep_report_line(printable_file_name(std::string(shelf.place(index))) + ": " +
                                 report_line(*fatal));
    }
}

}  // namespace vortlen
