// vortlen-shot's parts: the KEYS escapes, the command line, the PBM and PNG images, writing an
// output, and one headless run of the reader up to the moment it stops.
#include <gtest/gtest.h>
#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "app/shot/headless_run.h"
#include "app/shot/key_escapes.h"
#include "app/shot/output_file.h"
#include "app/shot/pbm_image.h"
#include "app/shot/png_image.h"
#include "app/shot/shot_options.h"
#include "app/shot/usage_error.h"
#include "console/console.h"
#include "support/test_support.h"
#include "host/cells/cells.h"
#include "host/headless/headless_host.h"
#include "reader/reader.h"
#include "source/directory_source.h"

namespace vortlen {
namespace {

// --- KEYS -------------------------------------------------------------------------------

Key ch(int code) { return Key::character(static_cast<std::uint8_t>(code)); }
Key ext(int scan) { return Key::extended(static_cast<std::uint8_t>(scan)); }

struct KeysCase {
    std::string_view text;
    std::vector<Key> keys;
};

TEST(KeyEscapes, TurnEachByteOrEscapeIntoOneKey) {
    const std::vector<KeysCase> cases = {
        {"", {}},
        {" ", {ch(' ')}},
        {"s3", {ch('s'), ch('3')}},
        {"\\r\\e\\b\\t\\\\", {ch(13), ch(27), ch(8), ch(9), ch('\\')}},
        {"\\x41\\x01\\xff\\xFF\\x7f", {ch(0x41), ch(0x01), ch(0xFF), ch(0xFF), ch(0x7F)}},
        {"\\s4B\\s4b\\s48\\s00", {ext(0x4B), ext(0x4B), ext(0x48), ext(0)}},
        {" s12\\r", {ch(' '), ch('s'), ch('1'), ch('2'), ch(13)}},
        // A byte above 127 in the argument is the key of that code, not part of a character.
        {"\xe9q", {ch(0xE9), ch('q')}},
        // Escapes end after their two digits: the third is a key of its own.
        {"\\x414", {ch(0x41), ch('4')}},
        {"a\\\\r", {ch('a'), ch('\\'), ch('r')}},
    };
    for (const KeysCase& c : cases) {
        EXPECT_EQ(parse_key_escapes(c.text), c.keys) << c.text;
    }
}

TEST(KeyEscapes, ExtendedKeyArrivesAsZeroByteAndScanCode) {
    const std::vector<Key> keys = parse_key_escapes("\\s4B");
    ASSERT_EQ(keys.size(), 1u);
    EXPECT_EQ(keys[0].as_text(), std::string("\0\x4B", 2));
}

TEST(KeyEscapes, RejectEveryMalformedEscape) {
    const std::vector<std::string_view> bad = {
        "\\",    "ab\\",  "\\q",   "\\n", "\\E",  "\\R",   "\\0",   "\\x",   "\\x4",  "\\x4g",
        "\\xg4", "\\x 1", "\\x00", "\\s", "\\s1", "\\sXY", "\\s-1", "ok\\z", "\\x+1",
    };
    for (std::string_view text : bad) {
        EXPECT_THROW(parse_key_escapes(text), UsageError) << text;
    }
}

// --- The command line -------------------------------------------------------------------

ShotOptions parse(std::vector<std::string_view> args) { return parse_shot_options(args); }

TEST(ShotOptions, NoArgumentsRunInTheCurrentDirectoryWithoutKeysOrOutputs) {
    const ShotOptions options = parse({});
    EXPECT_FALSE(options.help);
    EXPECT_EQ(options.dir, "");
    EXPECT_TRUE(options.keys.empty());
    EXPECT_TRUE(options.outputs.empty());
}

TEST(ShotOptions, EveryOutputIsKeptInCommandLineOrder) {
    const ShotOptions options = parse({"--text", "-", "--dir", "issue", "--png", "a.png", "--keys",
                                       " s1\\r", "--pbm", "a.pbm", "--text", "b.txt"});
    EXPECT_EQ(options.dir, "issue");
    EXPECT_EQ(options.keys, (std::vector<Key>{ch(' '), ch('s'), ch('1'), ch(13)}));
    const std::vector<ShotOutput> expected = {{ImageFormat::kText, "-"},
                                              {ImageFormat::kPng, "a.png"},
                                              {ImageFormat::kPbm, "a.pbm"},
                                              {ImageFormat::kText, "b.txt"}};
    EXPECT_EQ(options.outputs, expected);
}

TEST(ShotOptions, ArgumentsAreTakenLiterallyEvenWhenTheyLookLikeOptions) {
    const ShotOptions options = parse({"--keys", "--help", "--dir", "-"});
    EXPECT_FALSE(options.help);
    EXPECT_EQ(options.keys.size(), 6u);
    EXPECT_EQ(options.dir, "-");
}

TEST(ShotOptions, LaterDirAndKeysReplaceEarlierOnes) {
    const ShotOptions options = parse({"--dir", "a", "--keys", "xy", "--dir", "b", "--keys", ""});
    EXPECT_EQ(options.dir, "b");
    EXPECT_TRUE(options.keys.empty());
}

TEST(ShotOptions, HelpStopsTheParse) {
    EXPECT_TRUE(parse({"--help"}).help);
    EXPECT_TRUE(parse({"--dir", "x", "--help", "--bogus"}).help);
    EXPECT_NE(shot_usage().find("usage: vortlen-shot [--dir ISSUE] [--keys KEYS]"
                                " [--pbm FILE] [--png FILE] [--text FILE]\n"),
              std::string::npos);
}

TEST(ShotOptions, UsageErrors) {
    const std::vector<std::vector<std::string_view>> bad = {
        {"--bogus"},       {"-h"},
        {"--dir"},         {"--keys"},
        {"--pbm"},         {"--png"},
        {"--text"},        {"--text", "-", "--png"},
        {"issue"},         {"--text", "-", "extra"},
        {"--dir", ""},     {"--text", ""},
        {"--keys", "\\q"}, {"--keys", "\\x00"},
        {"--dir=issue"},   {"--bogus", "--help"},
    };
    for (const auto& args : bad) {
        std::string shown;
        for (std::string_view arg : args) shown += std::string(arg) + " ";
        EXPECT_THROW(parse(args), UsageError) << shown;
    }
}

// --- Images -----------------------------------------------------------------------------

// A bitmap that tells rows, columns and both ends of a byte apart.
Bitmap test_pattern() {
    Bitmap screen;
    screen.set_pixel(0, 0);
    screen.set_pixel(639, 199);
    screen.set_pixel(9, 1);
    for (int x = 0; x < Bitmap::kWidthPx; x += 3) screen.set_pixel(x, 100);
    return screen;
}

TEST(PbmImage, HeaderThenTheBitmapBytesWithOneForLit) {
    const std::string image = pbm_image(test_pattern());
    const std::string header = "P4\n640 200\n";
    ASSERT_EQ(image.size(), header.size() + 16000);
    EXPECT_EQ(image.substr(0, header.size()), header);
    const std::string_view data = std::string_view(image).substr(header.size());
    EXPECT_EQ(static_cast<unsigned char>(data[0]), 0x80);         // (0, 0): top bit
    EXPECT_EQ(static_cast<unsigned char>(data[80 + 1]), 0x40);    // (9, 1): row 1, byte 1
    EXPECT_EQ(static_cast<unsigned char>(data[100 * 80]), 0x92);  // 1001 0010: every third
    EXPECT_EQ(static_cast<unsigned char>(data[15999]), 0x01);     // (639, 199): bottom bit
    EXPECT_EQ(static_cast<unsigned char>(data[2]), 0x00);
}

TEST(PbmImage, ReadBackAsTheBitmapItWasWrittenFrom) {
    const std::string image = pbm_image(test_pattern());
    EXPECT_EQ(bitmap_of_pbm(image), test_pattern());
    EXPECT_FALSE(bitmap_of_pbm(image.substr(0, image.size() - 1)).has_value());
    EXPECT_FALSE(bitmap_of_pbm(image + '\0').has_value());
    EXPECT_FALSE(bitmap_of_pbm("P4\n320 400\n" + image.substr(11)).has_value());
    EXPECT_FALSE(bitmap_of_pbm("").has_value());
}

struct DecodedPng {
    png_uint_32 width_px = 0;
    png_uint_32 height_px = 0;
    int bit_depth = 0;
    int color_type = 0;
    std::vector<std::string> rows;
};

// libpng leaves by longjmp on an error, so nothing in this frame may need a destructor.
bool read_png(png_structp png, png_infop info, std::FILE* file) {
    if (setjmp(png_jmpbuf(png))) return false;
    png_init_io(png, file);
    png_read_png(png, info, PNG_TRANSFORM_IDENTITY, nullptr);
    return true;
}

DecodedPng decode_png_file(const std::filesystem::path& path) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) throw std::runtime_error("cannot open " + path.string());
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    const bool read = read_png(png, info, file);
    std::fclose(file);
    DecodedPng decoded;
    if (read) {
        png_get_IHDR(png, info, &decoded.width_px, &decoded.height_px, &decoded.bit_depth,
                     &decoded.color_type, nullptr, nullptr, nullptr);
        const png_bytepp rows = png_get_rows(png, info);
        const std::size_t row_bytes = png_get_rowbytes(png, info);
        for (png_uint_32 y = 0; y < decoded.height_px; ++y) {
            decoded.rows.emplace_back(reinterpret_cast<const char*>(rows[y]), row_bytes);
        }
    }
    png_destroy_read_struct(&png, &info, nullptr);
    if (!read) throw std::runtime_error("libpng could not read " + path.string());
    return decoded;
}

TEST(PngImage, OneBitGreyWithEveryRowTwiceAndLitPixelsWhite) {
    const TempDirectory temp;
    const Bitmap screen = test_pattern();
    write_output((temp.path() / "shot.png").string(), png_image(screen), stdout);

    const DecodedPng png = decode_png_file(temp.path() / "shot.png");
    EXPECT_EQ(png.width_px, 640u);
    EXPECT_EQ(png.height_px, 400u);
    EXPECT_EQ(png.bit_depth, 1);
    EXPECT_EQ(png.color_type, PNG_COLOR_TYPE_GRAY);  // in 1-bit grey, 1 is white
    ASSERT_EQ(png.rows.size(), 400u);
    for (int y = 0; y < Bitmap::kHeightPx; ++y) {
        const std::string screen_row(
            reinterpret_cast<const char*>(screen.bytes.data() + y * Bitmap::kBytesPerRow),
            Bitmap::kBytesPerRow);
        ASSERT_EQ(png.rows[2 * y], screen_row) << "pixel row " << y;
        ASSERT_EQ(png.rows[2 * y + 1], screen_row) << "pixel row " << y;
    }
    EXPECT_EQ(static_cast<unsigned char>(png.rows[0][0]), 0x80);  // the lit pixel (0, 0)
}

// --- Writing an output ------------------------------------------------------------------

std::string contents(std::FILE* file) {
    std::rewind(file);
    std::string text;
    for (int c; (c = std::fgetc(file)) != EOF;) text += static_cast<char>(c);
    return text;
}

TEST(OutputFile, DashIsStandardOutputAndAFileIsReplaced) {
    const TempDirectory temp;
    std::FILE* standard_output = std::tmpfile();
    ASSERT_NE(standard_output, nullptr);
    write_output("-", std::string("to\0out", 6), standard_output);
    EXPECT_EQ(contents(standard_output), std::string("to\0out", 6));
    std::fclose(standard_output);

    temp.write_file("shot.txt", "a much longer old content\n");
    const std::string shot = (temp.path() / "shot.txt").string();
    write_output(shot, "new\n", stdout);
    std::FILE* written = std::fopen(shot.c_str(), "rb");
    ASSERT_NE(written, nullptr);
    EXPECT_EQ(contents(written), "new\n");
    std::fclose(written);
}

TEST(OutputFile, AFileThatCannotBeWrittenIsAnErrorNamingIt) {
    const TempDirectory temp;
    const std::string path = (temp.path() / "missing/shot.txt").string();
    try {
        write_output(path, "x", stdout);
        FAIL() << "no error";
    } catch (const std::runtime_error& error) {
        EXPECT_EQ(std::string(error.what()),
                  "cannot write " + path + ": no such file or directory");
    }
}

// --- One headless run -------------------------------------------------------------------

// The text of screen row `row` (1-based) from the text screenshot.
std::string text_row(const Bitmap& screen, int row) {
    const std::string text = screen_text(screen);
    std::size_t start = 0;
    for (int r = 1; r < row; ++r) start = text.find('\n', start) + 1;
    return text.substr(start, text.find('\n', start) - start);
}

TEST(HeadlessHost, KeepingTheLastFrameKeepsOneWhateverIsPresented) {
    HeadlessHost host({}, HeadlessHost::Frames::kLast);
    Bitmap screen;
    for (std::uint8_t n = 1; n <= 5; ++n) {
        screen.bytes[n] = n;
        host.present(screen);
    }
    ASSERT_EQ(host.frames().size(), 1u);
    EXPECT_EQ(host.frames().back(), screen);
}

// Every N is a wait that presents a screen; a run keeps one frame however many come.
TEST(HeadlessRun, ManyKeysTypedAheadKeepOneFrameAndEndOnTheSameScreen) {
    constexpr std::size_t kKeys = 20000;
    const DirectorySource issue(VORTLEN_SOURCE_DIR "/samples/issue");
    std::vector<Key> keys(kKeys, ch('N'));
    keys.front() = ch(' ');
    HeadlessHost host(keys, HeadlessHost::Frames::kLast);
    EXPECT_THROW(run_program(host, issue, run_reader, stderr), KeysExhausted);
    EXPECT_EQ(host.frames().size(), 1u);
    const ShotResult many = run_reader_headless(issue, keys, stderr);
    const ShotResult two = run_reader_headless(issue, {ch(' '), ch('N')}, stderr);
    EXPECT_EQ(many.end, RunEnd::kWaiting);
    EXPECT_EQ(many.screen, two.screen);
    EXPECT_EQ(many.screen, host.frames().back());
}

TEST(HeadlessRun, StopsAtTheWaitWithNoKeyLeft) {
    const TempDirectory temp;
    temp.write_file("INDEX.DOC", "NEWS/TXT    The news\r\n");
    const ShotResult title = run_reader_headless(DirectorySource(temp.path().string()), {}, stderr);
    EXPECT_EQ(title.end, RunEnd::kWaiting);
    EXPECT_EQ(title.status, 0);
    EXPECT_EQ(text_row(title.screen, 17), std::string(27, ' ') + "Press a key to continue.");

    const ShotResult index =
        run_reader_headless(DirectorySource(temp.path().string()), {ch(' ')}, stderr);
    EXPECT_EQ(index.end, RunEnd::kWaiting);
    EXPECT_EQ(text_row(index.screen, 1), "  1) NEWS/TXT    The news");
}

TEST(HeadlessRun, TheQuitKeyEndsWithStatusZeroOnTheScreenBeforeRestoring) {
    const TempDirectory temp;
    temp.write_file("INDEX.DOC", "NEWS/TXT    The news\r\n");
    std::FILE* report = std::tmpfile();
    ASSERT_NE(report, nullptr);
    const ShotResult result =
        run_reader_headless(DirectorySource(temp.path().string()), {ch(' '), ch('q')}, report);
    EXPECT_EQ(result.end, RunEnd::kEnded);
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.screen, Bitmap{});  // Q clears the screen before the program ends
    EXPECT_EQ(contents(report), "");
    std::fclose(report);
}

TEST(HeadlessRun, AFatalErrorEndsWithStatusOneAndItsReport) {
    const TempDirectory temp;
    std::FILE* report = std::tmpfile();
    ASSERT_NE(report, nullptr);
    const ShotResult result =
        run_reader_headless(DirectorySource(temp.path().string()), {ch(' ')}, report);
    EXPECT_EQ(result.end, RunEnd::kEnded);
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(text_row(result.screen, 2), "Error 53  at pgm-ctr: 110");
    EXPECT_EQ(contents(report).rfind("Error 53 at pgm-ctr: ", 0), 0u);
    std::fclose(report);
    EXPECT_TRUE(temp.entries().empty());
}

}  // namespace
}  // namespace vortlen
