// Bytes of a file's lines shown in reverse video: the hits of a search, where a search result
// opens an article or the index.
#pragma once

#include <utility>
#include <vector>

namespace vortlen {

// Column ranges [begin, end) of one line, counted from 0, in order.
using ColumnRanges = std::vector<std::pair<int, int>>;

class LineMarks {
public:
    virtual ~LineMarks() = default;
    // The ranges of line `line_index` (from 0) of the file to show in reverse video.
    virtual ColumnRanges columns(int line_index) const = 0;
    // The length of that line in the file, or -1 where the file has no such line.
    virtual int length(int line_index) const = 0;
};

}  // namespace vortlen
