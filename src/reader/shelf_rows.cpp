#include "reader/shelf_rows.h"

#include <cstdio>

namespace vortlen {

namespace {

constexpr std::size_t kNumberColumns = 5;
constexpr std::size_t kShelfPlaceColumns = 28;
constexpr std::size_t kTitleColumns = 43;
constexpr std::size_t kResultPlaceColumns = 20;
constexpr std::size_t kNameColumns = 12;
constexpr std::size_t kStatusColumns = 75;  // row 22 from column 5 to column 79

// "   12) ": the number right-aligned in columns 1 to 5 (a longer one takes what it needs).
std::string numbered(std::size_t number) {
    std::string text = std::to_string(number);
    if (text.size() < kNumberColumns) text.insert(0, kNumberColumns - text.size(), ' ');
    return text + ") ";
}

std::string shown_bytes(std::string_view text) {
    std::string shown(text);
    for (char& c : shown) {
        const auto code = static_cast<unsigned char>(c);
        if (code < 32 || code > 126) c = '?';
    }
    return shown;
}

// "1 line" or "2 lines".
std::string counted(std::size_t count, std::string_view one, std::string_view many) {
    return std::to_string(count) + " " + std::string(count == 1 ? one : many);
}

}  // namespace

std::string fitted(std::string_view text, std::size_t width) {
    std::string shown = shown_bytes(text);
    if (shown.size() > width) return "~" + shown.substr(shown.size() - (width - 1));
    shown.resize(width, ' ');
    return shown;
}

int page_count(std::size_t items) {
    const std::size_t pages = (items + kShelfPageRows - 1) / kShelfPageRows;
    return pages == 0 ? 1 : static_cast<int>(pages);
}

std::string shelf_row(std::size_t number, std::string_view place, std::string_view title) {
    return numbered(number) + fitted(place, kShelfPlaceColumns) + " " +
           shown_bytes(title.substr(0, kTitleColumns));
}

std::string shelf_status(std::size_t issues, int page, int pages, bool cut_short) {
    std::string status = counted(issues, "issue", "issues") + " on the shelf, page " +
                         std::to_string(page) + " of " + std::to_string(pages);
    if (cut_short) status += " (not every file was looked at)";
    return status;
}

std::string result_row_start(std::size_t number, std::string_view place, std::string_view name) {
    return numbered(number) + fitted(place, kResultPlaceColumns) + " " +
           fitted(name.substr(0, kNameColumns), kNameColumns) + " ";
}

std::size_t excerpt_start(int first_hit) {
    const auto hit = static_cast<std::size_t>(first_hit < 0 ? 0 : first_hit);
    return hit > kExcerptLead ? hit - kExcerptLead : 0;
}

std::string results_status(std::size_t lines, std::size_t issues, std::string_view query, int page,
                           int pages, bool searching) {
    const std::string quoted = "\"" + shown_bytes(query) + "\"";
    const std::string found =
        counted(lines, "line", "lines") + " in " + counted(issues, "issue", "issues");
    const std::string paged = ", page " + std::to_string(page) + " of " + std::to_string(pages);
    std::string status;
    if (searching) {
        // Said first, where a long query cannot push it off the row.
        status = "Searching... " + found + " so far for " + quoted + paged;
    } else if (lines == 0) {
        status = "Nothing found for " + quoted;
    } else {
        status = found + " for " + quoted + paged;
    }
    return status.substr(0, kStatusColumns);
}

}  // namespace vortlen
