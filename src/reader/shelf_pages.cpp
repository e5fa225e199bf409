#include "reader/shelf_pages.h"

#include <algorithm>
#include <string>

#include "console/scan_codes.h"
#include "reader/menu.h"

namespace vortlen {

namespace {

constexpr int kHelpFirstRow = 2;
constexpr int kHelpKeysColumn = 5;
constexpr int kHelpDoesColumn = 18;

// The page of `screen`'s keys in the look of its own pages: a row a key, the screen's name on
// the status row; any key returns.
void show_help(Console& console, const PagedScreen& screen) {
    console.show_where(AddressPart::kHelp, {});
    console.clear_screen();
    console.screen().set_cursor(kHelpFirstRow, 1);
    for (const KeyHelp& row : screen.help()) {
        console.tab(kHelpKeysColumn);
        console.print(row.keys);
        console.tab(kHelpDoesColumn);
        console.print(row.does);
        console.end_line();
    }
    show_status_and_menu(console, screen.help_title(), "Press any key to return...");
    console.wait_key();
}

// G: the number question for a page; a number that names none leaves the page as it is.
void ask_for_page(Console& console, PagedScreen& screen) {
    const double number = ask_below_menu(console, "Which page");
    if (number >= 1 && number <= screen.pages()) screen.go_to_page(static_cast<int>(number) - 1);
}

void turn(PagedScreen& screen, int step) {
    screen.go_to_page(std::clamp(screen.page() + step, 0, screen.pages() - 1));
}

}  // namespace

bool is_scan_key(const std::string& key, std::uint8_t scan) {
    return key.size() == 2 && key[0] == '\0' && static_cast<std::uint8_t>(key[1]) == scan;
}

void run_paged(Console& console, PagedScreen& screen) {
    for (;;) {
        screen.show_page();
        const std::string key = console.wait_key();
        if (is_key(key, 'N') || is_scan_key(key, scan::kPageDown)) {
            turn(screen, +1);
        } else if (is_key(key, 'P') || is_scan_key(key, scan::kPageUp)) {
            turn(screen, -1);
        } else if (is_scan_key(key, scan::kHome)) {
            screen.go_to_page(0);
        } else if (is_scan_key(key, scan::kEnd)) {
            screen.go_to_page(screen.pages() - 1);
        } else if (is_key(key, 'G')) {
            ask_for_page(console, screen);
        } else if (is_key(key, 'H') || key == "?") {
            show_help(console, screen);
        } else if (is_key(key, 'Q') || screen.other_key(key)) {
            console.clear_screen();
            return;
        }
    }
}

std::vector<KeyHelp> paging_help() {
    return {
        {"N, PgDn", "the next page"},
        {"P, PgUp", "the previous page"},
        {"Home, End", "the first page, the last page"},
        {"G", "go to a page: its number"},
    };
}

}  // namespace vortlen
