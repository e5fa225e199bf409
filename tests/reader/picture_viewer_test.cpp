// The picture viewer: one bit a pixel, rows of 640, drawn until the picture or Q stops it.
#include <gtest/gtest.h>

#include <string>

#include "reader/issue_fixture.h"

namespace vortlen {
namespace {

constexpr std::size_t kRowBytes = Bitmap::kBytesPerRow;

// An issue whose entry 1 is the picture PIC.HR holding `bytes`.
void write_issue_with_picture(const IssueDirectory& issue, std::string_view bytes) {
    issue.write_index({"PIC/HR      A picture"});
    issue.write("PIC.HR", bytes);
}

// The bitmap of a picture file as much of it as the screen holds: its first 200 rows.
Bitmap screen_of_picture(std::string_view bytes) {
    Bitmap screen;
    for (std::size_t i = 0; i < bytes.size() && i < screen.bytes.size(); ++i) {
        screen.bytes[i] = static_cast<std::uint8_t>(bytes[i]);
    }
    return screen;
}

// Selecting entry 1, the keys of the title, the menu and the number question.
constexpr std::string_view kSelectFirst = " S1\r";
constexpr std::size_t kFramesBeforeViewer = 4;

TEST(PictureViewer, SixteenThousandBytesFillTheScreen) {
    const IssueDirectory issue;
    const std::string picture(16000, '\xff');
    write_issue_with_picture(issue, picture);
    const ReaderRun run = run_reader_typing(issue, kSelectFirst);
    ASSERT_EQ(run.frames.size(), kFramesBeforeViewer + 1);  // waiting after the drawing
    EXPECT_EQ(run.last_frame(), screen_of_picture(picture));
}

// 240 rows: the bottom 40 fall off the screen and do not come back at the top.
TEST(PictureViewer, NineteenThousandTwoHundredBytesLoseTheirBottomForty) {
    const IssueDirectory issue;
    std::string picture(19200, '\0');
    picture.replace(199 * kRowBytes, kRowBytes, kRowBytes, '\xff');  // the last screen row
    picture.replace(200 * kRowBytes, 40 * kRowBytes, 40 * kRowBytes, '\xff');
    write_issue_with_picture(issue, picture);
    const ReaderRun run = run_reader_typing(issue, kSelectFirst);
    Bitmap expected;
    for (std::size_t i = 199 * kRowBytes; i < 200 * kRowBytes; ++i) expected.bytes[i] = 0xFF;
    EXPECT_EQ(run.last_frame(), expected);
}

TEST(PictureViewer, BitsAreDrawnMostSignificantFirst) {
    const IssueDirectory issue;
    std::string picture(200, '\0');
    picture[0] = '\xff';   // eight lit pixels: 0 to 7
    picture[1] = '\x80';   // only the leftmost: 8
    picture[2] = '\x01';   // only the rightmost: 23
    picture[79] = '\x80';  // the last byte of row 0: pixel 632
    picture[80] = '\x40';  // the first of row 1: pixel 1
    write_issue_with_picture(issue, picture);
    const Bitmap screen = run_reader_typing(issue, kSelectFirst).last_frame();
    EXPECT_EQ(screen, screen_of_picture(picture));
    EXPECT_TRUE(screen.pixel(8, 0) && !screen.pixel(9, 0) && screen.pixel(23, 0));
    EXPECT_TRUE(screen.pixel(632, 0) && screen.pixel(1, 1) && !screen.pixel(0, 1));
}

TEST(PictureViewer, KeyAfterThePictureReturnsToTheIndex) {
    const IssueDirectory issue;
    write_issue_with_picture(issue, std::string(100, '\xff'));
    WaitingOnlyHost host;
    host.type(std::string(kSelectFirst) + "x");
    const ReaderRun run = run_reader_on(host, issue);
    ASSERT_EQ(run.frames.size(), kFramesBeforeViewer + 2);
    EXPECT_EQ(screen_text(run.last_frame()),
              screen_with({{1, "  1) PIC/HR      A picture"}, menu_row()}));
}

// Remembers the screen as it stood when the keyboard gave the Q.
class QuitWatchingHost : public HeadlessHost {
public:
    std::optional<Key> poll(const Bitmap& screen) override {
        std::optional<Key> key = HeadlessHost::poll(screen);
        if (key && (key->code == 'Q' || key->code == 'q')) screen_at_quit = screen;
        return key;
    }
    std::optional<Bitmap> screen_at_quit;
};

// The keyboard is polled once for each byte before it is drawn: with k other keys typed ahead
// before the Q, exactly k bytes are drawn, and the viewer returns without waiting.
TEST(PictureViewer, QDuringTheDrawingStopsItAtOnce) {
    for (const char quit : {'Q', 'q'}) {
        const IssueDirectory issue;
        const std::string picture(16000, '\xff');
        write_issue_with_picture(issue, picture);
        QuitWatchingHost host;
        host.type(kSelectFirst);
        host.type(std::string(90, 'x') + quit);
        const ReaderRun run = run_reader_on(host, issue);
        ASSERT_TRUE(host.screen_at_quit);
        EXPECT_EQ(*host.screen_at_quit, screen_of_picture(picture.substr(0, 90))) << quit;
        ASSERT_EQ(run.frames.size(), kFramesBeforeViewer + 1) << quit;  // no wait in the viewer
        EXPECT_EQ(screen_text(run.last_frame()),
                  screen_with({{1, "  1) PIC/HR      A picture"}, menu_row()}));
    }
}

}  // namespace
}  // namespace vortlen
