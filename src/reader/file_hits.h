// The hits of a search in one file of an issue, read through the console with the reader's own
// line rules: what a search result shows in reverse video when it opens the file.
#pragma once

#include <string_view>
#include <vector>

#include "console/console.h"
#include "reader/line_marks.h"
#include "search/text_search.h"

namespace vortlen {

class FileHits final : public LineMarks {
public:
    // Reads the whole of file `name` as file 1 (failing at `open_location` or `read_location` as
    // the viewer would) and closes it again.
    FileHits(Console& console, std::string_view name, const TextQuery& query, int open_location,
             int read_location);

    ColumnRanges columns(int line_index) const override;
    int length(int line_index) const override;

private:
    FileText text_;
    std::vector<TextHit> hits_;
};

}  // namespace vortlen
