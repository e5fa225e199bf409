// Text files opened for reading: the line reader over 128-byte blocks.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "console/byte_source.h"

namespace vortlen {

// Reads lines the way the magazine's files were written:
// - the data ends at the first byte 1Ah, or where a block read comes back short;
// - CR ends a line and every LF directly after it is skipped, so CR and CR LF both end lines;
// - LF alone is data, and so is a CR that directly follows an LF stored in the line (LF CR);
// - a line longer than 255 characters comes in pieces of 255; the pieces are one line for the
//   LF CR rule, so a CR right after a piece ending in LF is data, and a CR (with its LFs) right
//   after any other full piece ends the line there instead of giving an empty line after it.
// The reader always looks one byte ahead, so at_end() is exact after every line.
class TextReader {
public:
    static constexpr std::size_t kBlockBytes = 128;
    static constexpr std::size_t kMaxLineChars = 255;

    // Reads the first block at once; a failing read is the mapped error at `location`. `name`
    // names the file in error reports.
    TextReader(std::unique_ptr<ByteSource> source, std::string name, int location);

    // The next line, or the next piece of a long one. Nothing left to read is fatal error 62.
    std::string read_line(int location);
    // The same, into `line` (its storage is reused).
    void read_line_into(std::string& line, int location);

    // True when the next unread byte is 1Ah or no byte is left. Reads nothing.
    bool at_end() const { return position_ == length_ && data_ended_; }

private:
    void read_block(int location);
    void refill_if_drained(int location);
    void skip_line_feeds(int location);
    void finish_full_piece(const std::string& line, int location);

    std::unique_ptr<ByteSource> source_;
    std::string name_;
    std::array<std::uint8_t, kBlockBytes> block_{};
    std::size_t position_ = 0;  // next unread byte of block_
    std::size_t length_ = 0;    // bytes of block_ that are data
    bool data_ended_ = false;   // no block follows the one in block_
    // The last character stored in the current line is LF; carried across pieces of one line.
    bool line_ends_in_lf_ = false;
};

}  // namespace vortlen
