// screen_change_bytes: the fewest bytes a program could send to turn one terminal screen into
// another, for bench/terminal_bench.sh. The screens are text screenshots (UTF-8, one line a row);
// the bytes counted are the UTF-8 of every changed cell plus the cheapest cursor moves between
// them (a move to a row and column, forward by n columns, CR, LF, or rewriting the unchanged
// cells in between), with an erase to the end of the row where the rest of the new row is blank,
// or with the whole screen erased first where that is cheaper. Attributes are not counted.
//
//   screen_change_bytes BEFORE AFTER ROWS
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <limits>
#include <string>
#include <vector>

#include "console/utf8.h"

namespace {

constexpr int kColumns = 80;
constexpr std::size_t kErase = 3;        // ESC [ K
constexpr std::size_t kEraseScreen = 4;  // ESC [ 2 J

using Row = std::vector<std::string>;  // one UTF-8 character a cell
using Screen = std::vector<Row>;

Row cells_of(const std::string& line) {
    Row row;
    for (std::size_t i = 0; i < line.size();) {
        const std::size_t length =
            vortlen::first_utf8_character(std::string_view(line).substr(i)).length;
        row.push_back(line.substr(i, length));
        i += length;
    }
    row.resize(kColumns, " ");
    return row;
}

Screen read_screen(const char* path, int rows) {
    std::ifstream in(path);
    if (!in) {
        std::fprintf(stderr, "screen_change_bytes: cannot read %s\n", path);
        std::exit(2);
    }
    Screen screen;
    std::string line;
    while (static_cast<int>(screen.size()) < rows && std::getline(in, line)) {
        screen.push_back(cells_of(line));
    }
    screen.resize(static_cast<std::size_t>(rows), Row(kColumns, " "));
    return screen;
}

std::size_t digits(int n) { return std::to_string(n).size(); }

// ESC [ row ; column H, shortest form (columns count from 1).
std::size_t jump_cost(int row, int column) {
    if (row == 1 && column == 1) return 3;
    if (column == 1) return 3 + digits(row);
    return 4 + digits(row) + digits(column);
}

// Moving right along `row` from column `from` to `to`: rewrite the cells between, or ESC [ n C.
std::size_t forward_cost(const Row& row, int from, int to) {
    if (to == from) return 0;
    if (to < from) return std::numeric_limits<std::size_t>::max() / 4;
    std::size_t rewrite = 0;
    for (int c = from; c < to; ++c) rewrite += row[static_cast<std::size_t>(c - 1)].size();
    const std::size_t n = static_cast<std::size_t>(to - from);
    return std::min(rewrite, 3 + (n == 1 ? 0 : digits(static_cast<int>(n))));
}

struct Cursor {
    int row = 0;  // 0: not known, as at the start
    int column = 1;
};

// The cheapest move from `cursor` to (row, column) of the new screen `after`.
std::size_t move_cost(const Cursor& cursor, int row, int column, const Screen& after) {
    const Row& target = after[static_cast<std::size_t>(row - 1)];
    std::size_t best = jump_cost(row, column);
    if (cursor.row == row) return std::min(best, forward_cost(target, cursor.column, column));
    if (cursor.row != 0 && cursor.row < row) {
        const auto downs = static_cast<std::size_t>(row - cursor.row);
        best = std::min(best, downs + 1 + forward_cost(target, 1, column));          // LFs, CR
        best = std::min(best, downs + forward_cost(target, cursor.column, column));  // LFs
    }
    return best;
}

// The cost of the changes of one row, and where it leaves the cursor: the changed cells written
// up to a point, the rest erased where the new row is blank from there on.
std::size_t row_cost(const Row& before, const Row& after, int row, Cursor& cursor,
                     const Screen& after_screen) {
    std::vector<int> changed;
    for (int c = 1; c <= kColumns; ++c) {
        if (before[static_cast<std::size_t>(c - 1)] != after[static_cast<std::size_t>(c - 1)]) {
            changed.push_back(c);
        }
    }
    if (changed.empty()) return 0;
    int blank_from = kColumns + 1;
    while (blank_from > 1 && after[static_cast<std::size_t>(blank_from - 2)] == " ") --blank_from;

    std::size_t best = std::numeric_limits<std::size_t>::max();
    Cursor best_end;
    // Write the first `written` changed cells; erase the others (allowed once they lie blank).
    for (std::size_t written = changed.size() + 1; written-- > 0;) {
        if (written < changed.size() && changed[written] < blank_from) break;
        Cursor at = cursor;
        std::size_t cost = 0;
        for (std::size_t k = 0; k < written; ++k) {
            cost += move_cost(at, row, changed[k], after_screen);
            cost += after[static_cast<std::size_t>(changed[k] - 1)].size();
            at = {row, std::min(changed[k] + 1, kColumns)};
        }
        if (written < changed.size()) {
            cost += move_cost(at, row, changed[written], after_screen) + kErase;
            at = {row, changed[written]};
        }
        if (cost < best) {
            best = cost;
            best_end = at;
        }
    }
    cursor = best_end;
    return best;
}

std::size_t screen_cost(const Screen& before, const Screen& after) {
    Cursor cursor;
    std::size_t total = 0;
    for (std::size_t r = 0; r < after.size(); ++r) {
        total += row_cost(before[r], after[r], static_cast<int>(r + 1), cursor, after);
    }
    return total;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: screen_change_bytes BEFORE AFTER ROWS\n");
        return 2;
    }
    const int rows = std::atoi(argv[3]);
    const Screen before = read_screen(argv[1], rows);
    const Screen after = read_screen(argv[2], rows);
    const Screen blank(static_cast<std::size_t>(rows), Row(kColumns, " "));
    const std::size_t in_place = screen_cost(before, after);
    const std::size_t after_erase = kEraseScreen + screen_cost(blank, after);
    std::printf("%zu\n", std::min(in_place, after_erase));
    return 0;
}
