#include "app/shelf_commands.h"

#include <cerrno>

#include "app/line_text.h"
#include "console/file_errors.h"
#include "shelf/path_search.h"
#include "source/errno_words.h"
#include "source/source_error.h"

namespace vortlen {

namespace {

constexpr int kTroubleStatus = 2;

bool flushed(std::FILE* out, std::FILE* err) {
    if (std::fflush(out) == 0) return true;
    std::fprintf(err, "vortlen: standard output: %s\n", errno_words(errno).c_str());
    return false;
}

}  // namespace

int list_shelf(const Shelf& shelf, std::FILE* out, std::FILE* err) {
    for (const ShelfIssue& issue : shelf.issues()) {
        std::string line = printable_file_name(issue.place) + "\t" + issue.title;
        for (std::size_t k = 0; k < issue.copies.size(); ++k) {
            line += k == 0 ? "\talso: " : ", ";
            line += printable_file_name(issue.copies[k]);
        }
        line += '\n';
        std::fputs(line.c_str(), out);
    }
    int status = 0;
    for (const ShelfProblem& problem : shelf.problems()) {
        std::fprintf(err, "vortlen: %s: %s\n", printable_file_name(problem.place).c_str(),
                     problem.what.c_str());
        status = 1;
    }
    if (shelf.cut_short()) {
        std::fprintf(err,
                     "vortlen: %s: cut short: the walk reached its bound, more may lie beneath\n",
                     printable_file_name(shelf.path()).c_str());
        status = 1;
    }
    return flushed(out, err) ? status : 1;
}

int search_command(const std::string& text, const std::string& path, std::FILE* out,
                   std::FILE* err) {
    const TextQuery query(text);
    PathSearch search;
    try {
        search = search_path(path, query,
                             [](std::string_view place, const FoundLine& line, std::string& found) {
                                 append_printable_file_name(found, place);
                                 found += ':';
                                 append_printable_file_name(found, line.name);
                                 found += ':';
                                 found += std::to_string(line.line);
                                 found += ':';
                                 append_line_text(line.text, found);
                                 found += '\n';
                             });
    } catch (const SourceError& error) {
        std::fprintf(err, "vortlen: %s: %s\n", path.c_str(), error.what());
        return kTroubleStatus;
    }
    for (const std::string& found : search.found) std::fwrite(found.data(), 1, found.size(), out);
    for (const ShelfProblem& problem : search.problems) {
        std::fprintf(err, "vortlen: %s: %s\n", printable_file_name(problem.place).c_str(),
                     problem.what.c_str());
    }
    if (!flushed(out, err) || !search.problems.empty()) return kTroubleStatus;
    return search.lines > 0 ? 0 : 1;
}

}  // namespace vortlen
