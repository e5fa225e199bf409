#include "console/text_file.h"

#include <algorithm>
#include <cstring>

#include "console/control_codes.h"
#include "console/errors.h"
#include "console/file_errors.h"

namespace vortlen {

namespace {

constexpr std::uint8_t kEndOfData = 0x1A;

}  // namespace

TextReader::TextReader(std::unique_ptr<ByteSource> source, std::string name, int location)
    : source_(std::move(source)), name_(std::move(name)) {
    read_block(location);
}

std::string TextReader::read_line(int location) {
    std::string line;
    read_line_into(line, location);
    return line;
}

void TextReader::read_line_into(std::string& line, int location) {
    if (at_end()) throw past_end_error(location, name_);
    line.clear();
    while (line.size() < kMaxLineChars) {
        refill_if_drained(location);
        if (position_ == length_) break;  // the data has ended: a partial last line
        const std::uint8_t* const start = block_.data() + position_;
        const std::size_t span = std::min(length_ - position_, kMaxLineChars - line.size());
        const void* const found = std::memchr(start, control::kCarriageReturn, span);
        if (found == nullptr) {
            line.append(reinterpret_cast<const char*>(start), span);
            position_ += span;
            continue;
        }
        const auto before =
            static_cast<std::size_t>(static_cast<const std::uint8_t*>(found) - start);
        line.append(reinterpret_cast<const char*>(start), before);
        position_ += before + 1;
        const bool follows_lf = line.empty() ? line_ends_in_lf_ : line.back() == '\n';
        if (follows_lf) {  // LF CR inside a line: the CR is data
            line += '\r';
            continue;
        }
        skip_line_feeds(location);
        line_ends_in_lf_ = false;
        return;
    }
    if (line.size() == kMaxLineChars) {
        finish_full_piece(line, location);
    } else {
        line_ends_in_lf_ = false;
    }
}

// A full piece leaves the line open. If a line end comes next, it belongs to this piece: taking
// it now keeps an empty line from following and keeps at_end() true after the last line.
void TextReader::finish_full_piece(const std::string& line, int location) {
    refill_if_drained(location);
    const bool ends_in_lf = line.back() == '\n';
    if (!ends_in_lf && position_ < length_ && block_[position_] == control::kCarriageReturn) {
        ++position_;
        skip_line_feeds(location);
        line_ends_in_lf_ = false;
        return;
    }
    line_ends_in_lf_ = ends_in_lf;
}

void TextReader::skip_line_feeds(int location) {
    for (;;) {
        refill_if_drained(location);
        if (position_ == length_ || block_[position_] != control::kLineFeed) return;
        ++position_;
    }
}

// Every operation ends with an unread byte in block_ or with the data ended, so that at_end()
// needs no read of its own.
void TextReader::refill_if_drained(int location) {
    if (position_ == length_ && !data_ended_) read_block(location);
}

void TextReader::read_block(int location) {
    const ssize_t got = source_->read(block_.data(), kBlockBytes);
    if (got < 0) throw file_error(static_cast<int>(-got), location, name_);
    length_ = std::min(static_cast<std::size_t>(got), kBlockBytes);
    position_ = 0;
    if (length_ < kBlockBytes) data_ended_ = true;
    // 1Ah ends the data for good: nothing after it is ever read.
    if (const void* end = std::memchr(block_.data(), kEndOfData, length_)) {
        length_ = static_cast<std::size_t>(static_cast<const std::uint8_t*>(end) - block_.data());
        data_ended_ = true;
    }
}

}  // namespace vortlen
