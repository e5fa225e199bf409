#include "reader/shelf_issue.h"

#include <exception>
#include <memory>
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
    const std::string report_name = printable_file_name(std::string(shelf.place(index)));
    if (issue) {
        // A shelf of one issue opened as "." is titled by its folder's name, as the issue alone.
        const std::string titled = title_place(shelf.place(index));
        console.run_issue(*issue, report_name, [&](Console& inner) {
            inner.set_place(titled);
            body(inner);
        });
        return;
    }
    // An issue that can no longer be opened is an index that cannot be found: the report of
    // that, with the reason.
    console.run_issue(console.issue(), report_name, [&](Console&) {
        throw FatalError{err::kFileNotFound, at(Location::kOpenIndex), why_not};
    });
}

}  // namespace vortlen
