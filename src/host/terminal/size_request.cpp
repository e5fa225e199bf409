#include "host/terminal/size_request.h"

#include <algorithm>
#include <string_view>

namespace vortlen {

namespace {

// Holds the parts of "80 x 24" together while the words are wrapped.
constexpr char kUnbreakableBlank = '\x1f';

std::string size_text(int columns, int rows) {
    return std::to_string(columns) + kUnbreakableBlank + 'x' + kUnbreakableBlank +
           std::to_string(rows);
}

// Appends the words of `text` to `lines`, in lines of at most `width` characters (a longer word
// stands alone on its line).
void wrap_words(std::string_view text, int width, std::vector<std::string>& lines) {
    std::string line;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = std::min(text.find(' ', start), text.size());
        const std::string_view word = text.substr(start, end - start);
        if (!line.empty() && line.size() + 1 + word.size() > static_cast<std::size_t>(width)) {
            lines.push_back(line);
            line.clear();
        }
        if (!line.empty()) line += ' ';
        line += word;
        start = end + 1;
    }
    if (!line.empty()) lines.push_back(line);
}

std::vector<std::string> wrapped(const std::string (&sentences)[2], int columns) {
    std::vector<std::string> lines;
    for (const std::string& sentence : sentences) wrap_words(sentence, columns, lines);
    for (std::string& line : lines) std::replace(line.begin(), line.end(), kUnbreakableBlank, ' ');
    return lines;
}

}  // namespace

std::vector<std::string> size_request_lines(int columns, int rows, int min_columns, int min_rows) {
    const std::string sentences[] = {
        "vortlen needs a terminal of at least " + size_text(min_columns, min_rows) + ".",
        "This one is " + size_text(columns, rows) + ": please make it larger.",
    };
    return wrapped(sentences, columns);
}

std::vector<std::string> pixel_size_request_lines(int columns, PixelSize have, PixelSize need) {
    const std::string sentences[] = {
        "vortlen needs a terminal of at least " + size_text(need.width_px, need.height_px) +
            " pixels to show its pixels.",
        "This one has " + size_text(have.width_px, have.height_px) +
            ": please make it larger, or its font smaller.",
    };
    return wrapped(sentences, columns);
}

}  // namespace vortlen
