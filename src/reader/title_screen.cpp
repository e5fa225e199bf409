#include "reader/title_screen.h"

#include "reader/title_banner.h"

namespace vortlen {

namespace {

constexpr int kBlankRowsAbove = 4;
constexpr int kWideRows = 2;  // rows 1 and 2 of the banner start at the wider column
constexpr int kWideColumn = 10;
constexpr int kNarrowColumn = 13;
constexpr int kCreditsColumn = 20;
constexpr int kPressKeyColumn = 28;

void show_banner(Console& console) {
    for (int row = 0; row < kBannerRows; ++row) {
        console.tab(row < kWideRows ? kWideColumn : kNarrowColumn);
        console.print(title_banner_row(row));
        console.end_line();
    }
}

void show_credit(Console& console, std::string_view text) {
    console.tab(kCreditsColumn);
    console.print(text);
    console.end_line();
}

}  // namespace

void show_title_screen(Console& console) {
    console.clear_screen();
    for (int i = 0; i < kBlankRowsAbove; ++i) console.end_line();
    show_banner(console);  // rows 5 to 10
    console.end_line();    // rows 11 and 12 stay empty
    console.end_line();
    show_credit(console, "The Electronic Magazine for TRS-80 Users");  // row 13
    console.end_line();
    show_credit(console, "Fennick Version 1.1 by Halvorsk ");  // row 15
    console.end_line();
    console.tab(kPressKeyColumn);
    console.print("Press a key to continue.");  // row 17, the cursor stays after it
    console.wait_key();
}

}  // namespace vortlen
