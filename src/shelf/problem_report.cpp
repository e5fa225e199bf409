#include "shelf/problem_report.h"

#include <string>

#include "console/file_errors.h"

namespace vortlen {

void report(std::FILE* err, std::string_view place, std::string_view what,
            std::string_view program) {
    std::string line(program);
    line += ": ";
    append_printable_file_name(line, place);
    line += ": ";
    line += what;
    line += '\n';
    std::fputs(line.c_str(), err);
}

bool report_problems(std::FILE* err, const Shelf& shelf, std::string_view program) {
    for (const ShelfProblem& problem : shelf.problems())
        report(err, problem.place, problem.what, program);
    if (shelf.cut_short()) {
        report(err, shelf.path(), "cut short: the walk reached its bound, more may lie beneath",
               program);
    }
    return !shelf.problems().empty() || shelf.cut_short();
}

}  // namespace vortlen
