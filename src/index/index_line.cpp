#include "index/index_line.h"

#include <array>
#include <set>

namespace vortlen {

namespace {

constexpr std::array<std::string_view, 3> kEntryMarks = {"/HR", "/DOC", "/TXT"};
constexpr std::string_view kCommentIndent = "     ";

std::string without_trailing_blanks(std::string_view name) {
    const std::size_t end = name.find_last_not_of(' ');
    return std::string(end == std::string_view::npos ? std::string_view{} : name.substr(0, end + 1));
}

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

std::vector<IndexEntry> index_entries(const std::vector<std::string>& lines) {
    std::vector<IndexEntry> entries;
    for (const std::string& line : lines) {
        if (!is_entry_line(line)) continue;
        const std::string name = entry_name(line);
        const std::string file = dos_name(name);
        entries.push_back({without_trailing_blanks(name), without_trailing_blanks(file),
                           is_picture_name(file)});
    }
    return entries;
}

std::vector<bool> searched_entries(const std::vector<IndexEntry>& entries,
                                   const std::vector<std::optional<std::string>>& files) {
    std::vector<bool> searched(entries.size(), false);
    std::set<std::string> seen;
    for (std::size_t k = 0; k < entries.size() && k < files.size(); ++k) {
        if (!files[k] || !seen.insert(*files[k]).second) continue;
        searched[k] = !entries[k].picture;
    }
    return searched;
}

}  // namespace vortlen
