/*
 * Builds a title in one pass over a line's bytes, once a first look has shown that it holds a
 * letter or digit.
 */
#include "shelf/issue_title.h"

#include <algorithm>

namespace vortlen {

namespace {

bool is_letter_or_digit(char c) {
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

bool is_printable(char c) { return c >= 32 && c <= 126; }

}  // namespace

std::optional<std::string> title_of_line(std::string_view line) {
    if (std::none_of(line.begin(), line.end(), is_letter_or_digit)) return std::nullopt;
    std::string title;
    for (const char c : line) {
        if (!is_printable(c)) continue;
        // Dropped bytes don't part a run: blank, byte 200, blank still gives one blank.
        if (c == ' ' && (title.empty() || title.back() == ' ')) continue;
        title += c;
    }
    if (!title.empty() && title.back() == ' ') title.pop_back();
    return title;
}

}  // namespace vortlen
