#include "reader/picture_viewer.h"

#include <cstdint>
#include <string>

#include "index/index_line.h"
#include "reader/issue_reader.h"
#include "reader/locations.h"

namespace vortlen {

namespace {

// Where the next pixel of the picture goes; rows of 640, top to bottom, past the bottom of the
// screen too (the console ignores those pixels).
struct PixelPosition {
    int x = 0;
    int y = 0;
};

void draw_byte(Console& console, std::uint8_t byte, PixelPosition& position) {
    for (unsigned mask = 0x80; mask != 0; mask >>= 1) {
        if ((byte & mask) != 0) console.set_pixel(position.x, position.y);
        if (++position.x == Bitmap::kWidthPx) {
            position.x = 0;
            ++position.y;
        }
    }
}

bool is_quit_key(const std::string& key) { return key == "q" || key == "Q"; }

// Draws the current record. The keyboard is polled once for every byte, so Q stops the drawing
// at once; any other key is taken and ignored. Returns true when Q was pressed.
bool draw_record(Console& console, PixelPosition& position) {
    for (const std::uint8_t byte : console.record_buffer()) {
        if (is_quit_key(console.poll())) return true;
        draw_byte(console, byte, position);
    }
    return false;
}

// Returns true when the drawing was stopped with Q.
bool draw_picture(Console& console) {
    PixelPosition position;
    for (int record = 1; record <= kPictureRecords; ++record) {
        console.read_next_record(at(Location::kReadPicture));
        if (draw_record(console, position)) return true;
    }
    return false;
}

}  // namespace

void show_picture_file(Console& console, std::string_view name) {
    console.show_where(AddressPart::kPicture, index_spelling(name));
    console.clear_screen();
    // Read-only: a missing picture reads as empty records and is never created.
    console.open_for_records(name, at(Location::kOpenPicture));
    if (!draw_picture(console)) console.wait_key();
    console.close_all_files();
}

void IssueReader::show_picture(int entry) const {
    show_picture_file(console_, tables_.entry(entry));
}

}  // namespace vortlen
