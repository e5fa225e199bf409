#include "index/index_line.h"

#include <array>

namespace vortlen {

namespace {

constexpr std::array<std::string_view, 3> kEntryMarks = {"/HR", "/DOC", "/TXT"};
constexpr std::string_view kCommentIndent = "     ";

}  // namespace

bool is_entry_line(std::string_view line) {
    const std::string_view head = line.substr(0, kEntryNameLength);
    for (const std::string_view mark : kEntryMarks) {
        if (head.find(mark) != std::string_view::npos) return true;
    }
    return false;
}

std::string entry_name(std::string_view line) {
    return std::string(line.substr(0, kEntryNameLength));
}

std::string entry_display_line(int entry, std::string_view line) {
    // The number as the program writes numbers, with its leading blank (an entry number is never
    // negative); one-digit numbers get one more blank so that every number ends in column 3.
    std::string display(entry < 10 ? 2 : 1, ' ');
    display += std::to_string(entry);
    display += ") ";
    display += line;
    return display;
}

std::string comment_display_line(std::string_view line) {
    std::string display(kCommentIndent);
    display += line;
    return display;
}

std::string dos_name(std::string name) {
    const std::size_t slash = name.find('/');
    if (slash != std::string::npos) name[slash] = '.';
    return name;
}

std::string index_spelling(std::string_view name) {
    std::string spelled(name.substr(0, name.find_last_not_of(' ') + 1));
    if (const std::size_t dot = spelled.find('.'); dot != std::string::npos) spelled[dot] = '/';
    return spelled;
}

}  // namespace vortlen
