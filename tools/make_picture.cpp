// Draws the sample issue's picture, DESK.HR: the editor's desk at night, with the computer, a
// cassette recorder, a mug and a floppy disk, the club's membership chart on the wall and a
// window with the moon. 640 x 240 pixels, 19,200 bytes, no header, the reader's picture format.
// The screen shows rows 0 to 199; the last 40 rows hold the desk's legs and a note saying so.
// Usage: make_picture OUTPUT.HR
#include <cstdio>
#include <fstream>
#include <iostream>
#include <string_view>

#include "picture_canvas.h"

namespace vortlen {
namespace {

constexpr int kPictureHeightPx = 240;
constexpr int kDeskTopY = 172;

// A pixel of the 640 x 200 screen looks about twice as high as it is wide, so shapes that should
// look round or square are drawn twice as wide as they are high.

void draw_title(PictureCanvas& canvas) {
    constexpr std::string_view kTitle = "VORTLEN";
    const int x = PictureCanvas::centred(kTitle, 5);
    canvas.text(x + 4, 6, kTitle, 5, 4, Ink::kGrey);  // the letters' shadow
    canvas.text(x, 4, kTitle, 5, 4);
    constexpr std::string_view kSubtitle = "THE EDITOR'S DESK  -  ISSUE 12  -  SPRING 1984";
    canvas.text(PictureCanvas::centred(kSubtitle), 42, kSubtitle);
}

void draw_window(PictureCanvas& canvas) {
    canvas.frame(28, 58, 172, 132);
    canvas.frame(31, 60, 169, 130);
    canvas.line(100, 60, 100, 130);
    canvas.line(31, 95, 169, 95);
    canvas.ellipse(136, 76, 14, 7, true);  // the moon, a crescent cut out of a disc
    canvas.ellipse(128, 74, 12, 6, true, Ink::kDark);
    const int stars[][2] = {{44, 68},   {62, 80},   {83, 65},   {52, 108}, {76, 118},
                            {118, 110}, {150, 104}, {138, 122}, {90, 86},  {160, 66}};
    for (const auto& star : stars) canvas.set(star[0], star[1]);
    canvas.line(66, 112, 70, 112);  // one brighter star, a small cross
    canvas.line(68, 111, 68, 113);
}

void draw_chart(PictureCanvas& canvas) {
    canvas.text(496, 54, "MEMBERS");
    canvas.line(474, 66, 474, 126);
    canvas.line(474, 126, 612, 126);
    const int members[] = {8, 15, 23, 34, 52};  // the club's members, 1980 to 1984
    for (int year = 0; year < 5; ++year) {
        const int left = 482 + year * 26;
        canvas.fill(left, 125 - members[year], left + 16, 125);
        char label[3] = {'8', static_cast<char>('0' + year), '\0'};
        canvas.text(left, 129, label);
    }
}

void draw_monitor(PictureCanvas& canvas) {
    canvas.frame(220, 60, 420, 142);
    canvas.frame(223, 62, 417, 140);
    canvas.fill(234, 69, 406, 131);  // the glowing screen, with dark letters on it
    const std::string_view lines[] = {
        "READY", ">10 PRINT \"HELLO\"", ">20 GOTO 10", ">RUN", "HELLO", "HELLO", "BREAK IN 10"};
    for (int i = 0; i < 7; ++i) canvas.text(240, 71 + 8 * i, lines[i], 1, 1, Ink::kDark);
    canvas.fill(406 - 14, 134, 406, 136);  // the power lamp
    canvas.fill(300, 143, 340, 149);       // the stand
}

void draw_keyboard(PictureCanvas& canvas) {
    canvas.frame(196, 151, 444, kDeskTopY - 1);
    for (int row = 0; row < 3; ++row) {
        const int y = 154 + 5 * row;
        for (int key = 0; key < 14; ++key) {
            const int x = 204 + 4 * row + 16 * key;
            canvas.fill(x, y, x + 10, y + 2);
        }
    }
    canvas.fill(262, 169, 378, 169);  // the space bar
}

void draw_cassette_recorder(PictureCanvas& canvas) {
    canvas.frame(470, 138, 604, kDeskTopY - 1);
    canvas.frame(480, 141, 560, 158);
    for (const int cx : {500, 540}) {
        canvas.ellipse(cx, 149, 12, 6, false);
        canvas.ellipse(cx, 149, 3, 1, true);
    }
    canvas.line(500, 155, 540, 155);  // the tape between the reels
    for (int button = 0; button < 5; ++button) {
        const int x = 478 + 14 * button;
        canvas.fill(x, 163, x + 9, 168);
    }
    canvas.fill(570, 142, 598, 166, Ink::kGrey);  // the speaker grille
}

void draw_mug(PictureCanvas& canvas) {
    canvas.ellipse(112, 158, 10, 7, false);  // the handle, half hidden by the mug
    canvas.fill(84, 146, 112, kDeskTopY - 1, Ink::kDark);
    canvas.frame(84, 146, 112, kDeskTopY - 1);
    canvas.fill(86, 148, 110, 150, Ink::kGrey);  // coffee
    for (const int x : {92, 102}) {              // steam
        canvas.line(x, 142, x + 3, 138);
        canvas.line(x + 3, 138, x, 134);
        canvas.line(x, 134, x + 3, 130);
    }
}

void draw_floppy_disk(PictureCanvas& canvas) {
    canvas.fill(124, 146, 180, kDeskTopY - 1);
    canvas.fill(132, 147, 172, 156, Ink::kDark);  // the label
    canvas.text(140, 148, "V12");
    canvas.ellipse(152, 163, 6, 3, true, Ink::kDark);  // the hub hole
    canvas.fill(150, 167, 154, 170, Ink::kDark);       // the read slot
}

void draw_desk(PictureCanvas& canvas) {
    canvas.line(8, kDeskTopY, 632, kDeskTopY);
    canvas.line(8, kDeskTopY + 2, 632, kDeskTopY + 2);
    for (int y = kDeskTopY + 5; y < 200; y += 4) canvas.line(12, y, 628, y);  // the wood grain
    canvas.frame(8, kDeskTopY, 632, 199);
}

// Rows 200 to 239: read by the viewer, never on the screen.
void draw_below_the_screen(PictureCanvas& canvas) {
    canvas.fill(20, 200, 44, kPictureHeightPx - 1, Ink::kGrey);
    canvas.fill(596, 200, 620, kPictureHeightPx - 1, Ink::kGrey);
    constexpr std::string_view kNote =
        "ROWS 200 TO 239: THE VIEWER READS THEM BUT CANNOT SHOW THEM";
    canvas.text(PictureCanvas::centred(kNote), 216, kNote);
}

PictureCanvas draw_picture() {
    PictureCanvas canvas(kPictureHeightPx);
    draw_title(canvas);
    draw_window(canvas);
    draw_chart(canvas);
    draw_monitor(canvas);
    draw_keyboard(canvas);
    draw_cassette_recorder(canvas);
    draw_mug(canvas);
    draw_floppy_disk(canvas);
    draw_desk(canvas);
    draw_below_the_screen(canvas);
    return canvas;
}

}  // namespace
}  // namespace vortlen

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: make_picture OUTPUT.HR\n";
        return 2;
    }
    const vortlen::PictureCanvas canvas = vortlen::draw_picture();
    std::ofstream out(argv[1], std::ios::binary);
    out.write(reinterpret_cast<const char*>(canvas.bytes().data()),
              static_cast<std::streamsize>(canvas.bytes().size()));
    out.close();
    if (!out) {
        std::cerr << "make_picture: cannot write " << argv[1] << "\n";
        return 1;
    }
    return 0;
}
