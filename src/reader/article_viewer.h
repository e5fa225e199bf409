// The article viewer: a text file of the issue, 20 file lines to a screen.
#pragma once

#include <string_view>

#include "console/console.h"
#include "reader/line_marks.h"
#include "reader/line_renderer.h"

namespace vortlen {

inline constexpr int kArticlePageLines = 20;

// Opens the article `name` (the 12-character file-table entry, blanks included) as file 1,
// shows it page by page and returns when the user quits or after the end message. The file is
// closed on return. A missing file is fatal error 53, an empty name fatal error 64.
void show_article_file(Console& console, const LineRenderer& renderer, std::string_view name);

// The same from the page of 20 lines that holds line `line` (from 0), exactly as paging reaches
// it, with `marks` in reverse video on that first page; the pages after it as usual.
void show_article_file_at(Console& console, const LineRenderer& renderer, std::string_view name,
                          int line, const LineMarks& marks);

}  // namespace vortlen
