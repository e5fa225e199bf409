#include "host/terminal/cell_changes.h"

namespace vortlen {

namespace {

// Past this many cells, a move is never cheaper written as the cells in between.
constexpr int kLongestRewrite = 6;

}  // namespace

std::string CellChanges::between(std::span<const CellChar> before,
                                 std::span<const CellChar> after) {
    std::string out;
    const bool known = !before.empty();
    const bool clear = !known && !controls_.clear.empty() && controls_.erase_paints;
    // Without a clear that leaves the screen blank in the normal colours, every cell is written.
    const bool write_all = !known && !clear;
    // Other output may have come between two frames: neither cursor nor video is taken as known.
    cursor_ = Cursor{};
    out += controls_.normal;
    reverse_ = false;
    if (clear) out += controls_.clear;
    const std::size_t start_size = out.size();

    const CellChar blank{};
    const int rows = static_cast<int>(after.size()) / columns_;
    for (int row = 0; row < rows; ++row) {
        const std::size_t first = static_cast<std::size_t>(row * columns_);
        const auto shown = [&](int column) {
            return known ? before[first + static_cast<std::size_t>(column)] : blank;
        };
        const auto changed = [&](int column) {
            return write_all || after[first + static_cast<std::size_t>(column)] != shown(column);
        };
        int blank_from = columns_;  // the rest of the row from here on is blank
        while (blank_from > 0 && after[first + static_cast<std::size_t>(blank_from - 1)] == blank) {
            --blank_from;
        }
        for (int column = 0; column < columns_; ++column) {
            if (!changed(column)) continue;
            if (column >= blank_from && !controls_.erase_line.empty() && controls_.erase_paints) {
                int blanks_to_write = 0;
                for (int c = column; c < columns_; ++c) blanks_to_write += changed(c) ? 1 : 0;
                if (blanks_to_write > static_cast<int>(controls_.erase_line.size())) {
                    move_to(out, after, row, column);
                    set_reverse(out, false);
                    out += controls_.erase_line;
                    break;
                }
            }
            if (controls_.last_cell_scrolls && row == rows - 1 && column == columns_ - 1) break;
            const CellChar& cell = after[first + static_cast<std::size_t>(column)];
            move_to(out, after, row, column);
            set_reverse(out, cell.inverse);
            text_(out, cell.ch);
            // Where the cursor stands after the last column differs between terminals.
            cursor_ = column + 1 < columns_ ? Cursor{row, column + 1} : Cursor{};
        }
    }
    if (out.size() == start_size && !clear) return {};  // nothing changed
    set_reverse(out, false);
    return out;
}

void CellChanges::move_to(std::string& out, std::span<const CellChar> after, int row, int column) {
    if (cursor_.row == row && cursor_.column == column) return;
    std::string best = jump(row, column);
    if (cursor_.row == row && column > cursor_.column) {
        if (std::string ahead = forward(after, row, cursor_.column, column, best.size());
            !ahead.empty()) {
            best = std::move(ahead);
        }
    } else if (cursor_.row >= 0 && row > cursor_.row && !controls_.carriage_return.empty() &&
               !controls_.down.empty()) {
        // Back to the first column and down, then right: often shorter than a move to the cell.
        std::string below = controls_.carriage_return;
        for (int r = cursor_.row; r < row; ++r) below += controls_.down;
        if (column > 0 && below.size() < best.size()) {
            const std::string ahead = forward(after, row, 0, column, best.size() - below.size());
            below = ahead.empty() ? std::string() : below + ahead;
        }
        if (!below.empty() && below.size() < best.size()) best = std::move(below);
    }
    out += best;
    cursor_ = Cursor{row, column};
}

std::string CellChanges::forward(std::span<const CellChar> after, int row, int from, int to,
                                 std::size_t longest) {
    std::string best;
    if (to - from <= kLongestRewrite) {
        // The cells in between stand as they are now (changes are written left to right).
        bool same_video = true;
        for (int c = from; c < to; ++c) {
            const CellChar& cell = after[static_cast<std::size_t>(row * columns_ + c)];
            same_video = same_video && cell.inverse == reverse_;
            text_(best, cell.ch);
        }
        if (!same_video) best.clear();
    }
    if (controls_.forward) {
        const std::string& by = right(to - from);
        if (best.empty() || by.size() < best.size()) best = by;
    }
    return best.size() < longest ? best : std::string();
}

const std::string& CellChanges::jump(int row, int column) {
    const auto at = static_cast<std::size_t>(row * columns_ + column);
    if (at >= jumps_.size()) jumps_.resize(at + 1);
    if (jumps_[at].empty()) jumps_[at] = controls_.move(row, column);
    return jumps_[at];
}

const std::string& CellChanges::right(int columns) {
    const auto at = static_cast<std::size_t>(columns);
    if (at >= rights_.size()) rights_.resize(at + 1);
    if (rights_[at].empty()) rights_[at] = controls_.forward(columns);
    return rights_[at];
}

void CellChanges::set_reverse(std::string& out, bool reverse) {
    if (reverse == reverse_) return;
    out += reverse ? controls_.reverse : controls_.normal;
    reverse_ = reverse;
}

}  // namespace vortlen
