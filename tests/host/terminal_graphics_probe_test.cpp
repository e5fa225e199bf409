// Deciding between pixels and cells from a terminal's replies, with the replies of real
// terminals on this machine's Debian, recorded by writing the program's questions to each and
// reading what came back: XTerm(379) with -ti vt340 and -xrm 'XTerm*maxGraphicSize: 1920x1200',
// the same xterm without them, kitty 0.26.5 (under Xvfb, software OpenGL), and tmux 3.3a inside
// that kitty, with allow-passthrough off and on.
#include <gtest/gtest.h>

#include <string>

#include "host/terminal/graphics_probe.h"

namespace vortlen {
namespace {

struct ProbeCase {
    const char* name = "";
    std::string replies = "";
    TerminalFacts facts = {};
    Graphics graphics = Graphics::kNone;
    PixelSize cell = {};  // where graphics are chosen
    std::optional<PixelSize> sixel_limit = std::nullopt;
    const char* why_not = "";
    std::string keys = "";  // the keys typed among the replies
};

void PrintTo(const ProbeCase& c, std::ostream* out) { *out << c.name; }

const std::string kXtermVt340 = "\x1b[?2;0;1920;1200S\x1b[?63;1;2;4;6;9;15;16;22;28c";
const std::string kXtermPlain = "\x1b[?2;3S\x1b[?64;1;2;6;9;15;16;17;18;21;22;28c";
const std::string kKitty = "\x1b_Gi=31;OK\x1b\\\x1b[4;396;639t\x1b[6;18;9t\x1b[?62;c";
const std::string kTmux = "\x1b[?1;2c";
// tmux answers its own device attributes, then passes on kitty's answers to the wrapped questions.
const std::string kTmuxPassingKitty = "\x1b[?1;2c\x1b_Gi=31;OK\x1b\\\x1b[?62;c";

const ProbeCase kCases[] = {
    // xterm answers neither CSI 14 t nor 16 t; its window size holds a border of 4 pixels.
    {.name = "XtermVt340",
     .replies = kXtermVt340,
     .facts = {.columns = 80, .rows = 24, .window_px = {484, 316}},
     .graphics = Graphics::kSixel,
     .cell = {6, 13},
     .sixel_limit = PixelSize{1920, 1200}},
    {.name = "XtermVt340WithoutWindowPixels",
     .replies = kXtermVt340,
     .facts = {.columns = 80, .rows = 24, .window_px = {0, 0}},
     .why_not = "the terminal does not tell the size of its cells in pixels"},
    {.name = "XtermWithoutSixel",
     .replies = kXtermPlain,
     .facts = {.columns = 80, .rows = 24, .window_px = {484, 316}},
     .why_not = "the terminal offers neither kitty graphics nor sixel"},
    {.name = "Kitty",
     .replies = kKitty,
     .facts = {.columns = 71, .rows = 22, .window_px = {639, 396}},
     .graphics = Graphics::kKitty,
     .cell = {9, 18}},
    {.name = "KittyCellFromItsReply",
     .replies = kKitty,
     .facts = {.columns = 71, .rows = 22, .window_px = {0, 0}},
     .graphics = Graphics::kKitty,
     .cell = {9, 18}},
    {.name = "KittyTextAreaOnly",
     .replies = "\x1b_Gi=31;OK\x1b\\\x1b[4;396;639t\x1b[?62;c",
     .facts = {.columns = 71, .rows = 22, .window_px = {0, 0}},
     .graphics = Graphics::kKitty,
     .cell = {9, 18}},
    {.name = "KittyRefusingTheQuery",
     .replies = "\x1b_Gi=31;EINVAL:bad\x1b\\\x1b[?62;c",
     .facts = {.columns = 71, .rows = 22, .window_px = {639, 396}},
     .why_not = "the terminal offers neither kitty graphics nor sixel"},
    {.name = "AnotherImageAnswered",
     .replies = "\x1b_Gi=7;OK\x1b\\\x1b[?62;c",
     .facts = {.columns = 71, .rows = 22, .window_px = {639, 396}},
     .why_not = "the terminal offers neither kitty graphics nor sixel"},
    {.name = "Tmux",
     .replies = kTmux,
     .facts = {.columns = 80, .rows = 24, .window_px = {1280, 768}, .in_tmux = true},
     .why_not = "tmux passes no graphics through here (set allow-passthrough on)"},
    {.name = "TmuxPassingKittyThrough",
     .replies = kTmuxPassingKitty,
     .facts = {.columns = 80, .rows = 24, .window_px = {720, 432}, .in_tmux = true},
     .graphics = Graphics::kKitty,
     .cell = {9, 18}},
    {.name = "Silent",
     .replies = "",
     .facts = {.columns = 80, .rows = 24, .window_px = {0, 0}},
     .why_not = "the terminal did not answer its questions"},
    // Keys typed while the replies come are kept, in order; a cut-off reply is left to them.
    {.name = "KeysAmongReplies",
     .replies = "x\x1b_Gi=31;OK\x1b\\\x1b[A\x1b[6;18;9t q\x1b[?62;c\x1b[?6",
     .facts = {.columns = 71, .rows = 22, .window_px = {639, 396}},
     .graphics = Graphics::kKitty,
     .cell = {9, 18},
     .keys = "x\x1b[A q\x1b[?6"},
    {.name = "UnfinishedGraphicsReply",
     .replies = "\x1b_Gi=31;OK",
     .facts = {.columns = 71, .rows = 22, .window_px = {639, 396}},
     .why_not = "the terminal did not answer its questions",
     .keys = "\x1b_Gi=31;OK"},
};

class GraphicsProbe : public testing::TestWithParam<ProbeCase> {};

TEST_P(GraphicsProbe, ChoosesFromTheReplies) {
    const ProbeCase& c = GetParam();
    const TerminalReplies replies = parse_replies(c.replies);
    EXPECT_EQ(replies.keys, c.keys);
    const GraphicsChoice choice = choose_graphics(replies, c.facts);
    EXPECT_EQ(choice.graphics, c.graphics);
    EXPECT_EQ(choice.why_not, c.why_not);
    EXPECT_EQ(choice.passthrough, c.graphics == Graphics::kKitty && c.facts.in_tmux);
    if (c.graphics != Graphics::kNone) {
        EXPECT_EQ(choice.cell, c.cell);
        EXPECT_EQ(choice.sixel_limit, c.sixel_limit);
    }
}

INSTANTIATE_TEST_SUITE_P(RecordedReplies, GraphicsProbe, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<ProbeCase>& case_info) {
                             return std::string(case_info.param.name);
                         });

TEST(GraphicsProbe, AsksTheDeviceAttributesLast) {
    const std::string queries = graphics_queries(false);
    EXPECT_EQ(queries.rfind("\x1b[c"), queries.size() - 3);
    EXPECT_NE(queries.find("\x1b_Gi=31,s=1,v=1,a=q,t=d,f=24;AAAA\x1b\\"), std::string::npos);
    EXPECT_NE(queries.find("\x1b[?2;4;0S"), std::string::npos);
}

TEST(GraphicsProbe, InsideTmuxTheQuestionsPassThroughAndTwoAnswersAreAwaited) {
    EXPECT_EQ(tmux_passthrough("\x1b[c"), "\x1bPtmux;\x1b\x1b[c\x1b\\");
    const std::string queries = graphics_queries(true);
    EXPECT_EQ(queries.find("\x1b[c"), 0u);  // tmux's own answer first
    EXPECT_NE(queries.find(tmux_passthrough("\x1b_Gi=31,s=1,v=1,a=q,t=d,f=24;AAAA\x1b\\")),
              std::string::npos);
    EXPECT_EQ(queries.rfind(tmux_passthrough("\x1b[c")),
              queries.size() - tmux_passthrough("\x1b[c").size());
    EXPECT_FALSE(replies_complete(parse_replies(kTmux), true));
    EXPECT_TRUE(replies_complete(parse_replies(kTmuxPassingKitty), true));
    EXPECT_TRUE(replies_complete(parse_replies(kKitty), false));
    EXPECT_FALSE(replies_complete(parse_replies(""), false));
}

TEST(GraphicsProbe, PixelAreaIsWholeCellsWithinTheSixelLimit) {
    const GraphicsChoice xterm = choose_graphics(parse_replies(kXtermVt340), {80, 24, {484, 316}});
    EXPECT_EQ(pixel_area(xterm, 80, 24), (PixelSize{480, 299}));  // all rows but the last
    EXPECT_EQ(pixel_area(xterm, 400, 100), (PixelSize{1920, 1200}));
    const GraphicsChoice kitty = choose_graphics(parse_replies(kKitty), {71, 22, {639, 396}});
    EXPECT_EQ(pixel_area(kitty, 160, 60), (PixelSize{1440, 1080}));
}

TEST(GraphicsProbe, AutomaticShowsPixelsWhereThePictureFitsAtOneByTwo) {
    const GraphicsChoice xterm = choose_graphics(parse_replies(kXtermVt340), {80, 24, {484, 316}});
    EXPECT_FALSE(automatic_shows_pixels(xterm, 80, 24));   // 480 x 299
    EXPECT_FALSE(automatic_shows_pixels(xterm, 106, 32));  // 636 x 403
    EXPECT_FALSE(automatic_shows_pixels(xterm, 107, 31));  // 642 x 390
    EXPECT_TRUE(automatic_shows_pixels(xterm, 107, 32));   // 642 x 403
    const GraphicsChoice kitty = choose_graphics(parse_replies(kKitty), {71, 22, {639, 396}});
    EXPECT_FALSE(automatic_shows_pixels(kitty, 71, 22));  // 639 x 396
    EXPECT_TRUE(automatic_shows_pixels(kitty, 80, 24));   // 720 x 432
    EXPECT_FALSE(automatic_shows_pixels(GraphicsChoice{}, 400, 100));
}

TEST(GraphicsProbe, StringsAreRepliesAndNeverKeys) {
    // A terminal's other answers (a colour, its name) are no keys; a string cut off right after
    // its Esc may be Alt with a key, and is left to the keys.
    const TerminalReplies replies =
        parse_replies("a\x1b]11;rgb:0/0/0\a\x1bP>|term 1\x1b\\b\x1b_Gi=31;OK\x1b\\\x1bP");
    EXPECT_EQ(replies.keys, "ab\x1bP");
    EXPECT_TRUE(replies.kitty_graphics);
}

}  // namespace
}  // namespace vortlen
