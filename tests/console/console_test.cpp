// The console as the reader sees it: the graphics screen, keys, files through file 1, and the
// one way the program ends (the report on the screen, the display restored, the line on stderr).
#include "console/console.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <stdexcept>
#include <string>

#include "console/font.h"
#include "support/named_files.h"
#include "support/scripted_host.h"
#include "support/test_support.h"

namespace vortlen {
namespace {

TEST(RunProgram, QuitEndsWithStatusZeroAndWritesNoReport) {
    ScriptedHost host;
    std::FILE* report = std::tmpfile();
    const NamedFiles issue;
    const int status = run_program(
        host, issue,
        [](Console& console) {
            console.print("bye");
            console.end_program();
        },
        report);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(file_text(report), "");
    ASSERT_TRUE(host.restored_screen().has_value());
    EXPECT_EQ(glyph_row_text(*host.restored_screen(), 1), "bye");
    std::fclose(report);
}

TEST(RunProgram, FatalErrorPrintsTheReportRestoresThenWritesOneLine) {
    ScriptedHost host;
    std::FILE* report = std::tmpfile();
    const NamedFiles issue;
    const int status = run_program(
        host, issue,
        [](Console& console) {
            console.print("working");
            console.open_for_reading("INDEX.DOC", 12);
        },
        report);
    EXPECT_EQ(status, 1);
    ASSERT_TRUE(host.restored_screen().has_value());
    // On the screen as printed numbers, with their blanks, after a line end.
    EXPECT_EQ(glyph_row_text(*host.restored_screen(), 2), "Error 53  at pgm-ctr: 12");
    EXPECT_EQ(file_text(report), "Error 53 at pgm-ctr: 12 (file not found: INDEX.DOC)\n");
    std::fclose(report);
}

TEST(RunProgram, AHostEndingTheProgramGivesItsStatus) {
    ScriptedHost host;
    const NamedFiles issue;
    const int status = run_program(
        host, issue, [](Console&) { throw ProgramExit{130}; }, nullptr);
    EXPECT_EQ(status, 130);
    EXPECT_TRUE(host.restored_screen().has_value());
}

// A host that notes the calls of the program's end, and throws from the one named `throw_from`.
class EndingHost : public ScriptedHost {
public:
    std::string calls;
    std::string throw_from;
    int exit_status = 0;  // thrown as ProgramExit from `throw_from`; 0 throws a runtime_error

    void finish_tones() override { note("finish "); }
    void hold_report(const Bitmap& screen) override {
        held_screen = screen;
        note("hold ");
    }
    void restore(const Bitmap& screen) override {
        calls += "restore";
        ScriptedHost::restore(screen);
    }
    std::optional<Bitmap> held_screen;

private:
    void note(const std::string& call) {
        calls += call;
        if (call != throw_from + " ") return;
        if (exit_status != 0) throw ProgramExit{exit_status};
        throw std::runtime_error("the host failed");
    }
};

// An issue without files, for runs that never find one.
const IssueSource& no_issue() {
    static const NamedFiles none;
    return none;
}

void fail_to_open(Console& console) { console.open_for_reading("INDEX.DOC", 12); }

TEST(RunProgram, OnlyAFatalReportIsHeldInViewBeforeTheDisplayIsRestored) {
    EndingHost quitting;
    EXPECT_EQ(run_program(
                  quitting, no_issue(), [](Console& console) { console.end_program(); }, nullptr),
              0);
    EXPECT_EQ(quitting.calls, "finish restore");

    EndingHost failing;
    std::FILE* report = std::tmpfile();
    EXPECT_EQ(run_program(failing, no_issue(), fail_to_open, report), 1);
    EXPECT_EQ(failing.calls, "finish hold restore");
    ASSERT_TRUE(failing.held_screen.has_value());
    EXPECT_EQ(glyph_row_text(*failing.held_screen, 2), "Error 53  at pgm-ctr: 12");
    EXPECT_EQ(file_text(report), "Error 53 at pgm-ctr: 12 (file not found: INDEX.DOC)\n");
    std::fclose(report);
}

TEST(RunProgram, ASignalDuringTheEndsWaitsGivesItsStatusAndCutsThemShort) {
    EndingHost in_tones;
    in_tones.throw_from = "finish";
    in_tones.exit_status = 143;
    EXPECT_EQ(run_program(in_tones, no_issue(), fail_to_open, nullptr), 143);
    EXPECT_EQ(in_tones.calls, "finish restore");

    EndingHost in_hold;
    in_hold.throw_from = "hold";
    in_hold.exit_status = 130;
    std::FILE* report = std::tmpfile();
    EXPECT_EQ(run_program(in_hold, no_issue(), fail_to_open, report), 130);
    EXPECT_EQ(in_hold.calls, "finish hold restore");
    EXPECT_EQ(file_text(report), "Error 53 at pgm-ctr: 12 (file not found: INDEX.DOC)\n");
    std::fclose(report);
}

TEST(RunProgram, AnyOtherExceptionRestoresTheDisplayAndIsThrownOn) {
    EndingHost body_fails;
    std::FILE* report = std::tmpfile();
    EXPECT_THROW(run_program(
                     body_fails, no_issue(),
                     [](Console& console) {
                         console.print("drawn");
                         throw std::runtime_error("the host failed");
                     },
                     report),
                 std::runtime_error);
    EXPECT_EQ(body_fails.calls, "finish restore");
    ASSERT_TRUE(body_fails.restored_screen().has_value());
    EXPECT_EQ(glyph_row_text(*body_fails.restored_screen(), 1), "drawn");
    EXPECT_EQ(file_text(report), "");
    std::fclose(report);

    ScriptedHost out_of_keys;  // its wait() throws a type of its own, no std::exception
    EXPECT_THROW(
        run_program(
            out_of_keys, no_issue(), [](Console& console) { console.wait_key(); }, nullptr),
        NoKeysLeft);
    EXPECT_TRUE(out_of_keys.restored_screen().has_value());

    EndingHost tones_fail;
    tones_fail.throw_from = "finish";
    EXPECT_THROW(run_program(tones_fail, no_issue(), fail_to_open, nullptr), std::runtime_error);
    EXPECT_EQ(tones_fail.calls, "finish restore");
}

TEST(ReportLine, KeepsTheReportsWordsWithSingleBlanks) {
    EXPECT_EQ(report_line({62, 7, "input past end of file: INDEX.DOC"}),
              "Error 62 at pgm-ctr: 7 (input past end of file: INDEX.DOC)");
    EXPECT_EQ(report_line({6, 30, "number out of range"}),
              "Error 6 at pgm-ctr: 30 (number out of range)");
}

TEST(ConsoleScreen, SwitchingToGraphicsClearsOnlyTheFirstTime) {
    ScriptedHost host;
    Console console(host);
    console.screen().bitmap().bytes.fill(0xFF);
    console.set_graphics_screen();
    EXPECT_EQ(console.screen().bitmap(), Bitmap{});
    console.print("kept");
    console.set_graphics_screen();
    EXPECT_EQ(glyph_row_text(console.screen().bitmap(), 1), "kept");
    EXPECT_EQ(console.cursor_column(), 5);
}

TEST(ConsoleScreen, Code7QueuesATone) {
    ScriptedHost host;
    Console console(host);
    console.print(
        "a\x07"
        "b\x07");
    EXPECT_EQ(host.tones(), 2);
    EXPECT_EQ(console.cursor_column(), 3);
}

TEST(ConsoleKeys, PollGivesOneOrTwoCharactersAndNeverWaits) {
    ScriptedHost host({Key::character('n'), Key::extended(59)});
    Console console(host);
    EXPECT_EQ(console.poll(), "n");
    EXPECT_EQ(console.poll(), std::string("\0\x3B", 2));
    EXPECT_EQ(console.poll(), "");
    EXPECT_TRUE(host.frames().empty());  // a poll presents nothing on the scripted host
}

TEST(ConsoleKeys, WaitingPresentsTheScreenFirst) {
    ScriptedHost host({Key::character('x')});
    Console console(host);
    console.print("shown");
    EXPECT_EQ(console.wait_key(), "x");
    ASSERT_EQ(host.frames().size(), 1u);
    EXPECT_EQ(glyph_row_text(host.frames().back(), 1), "shown");
    EXPECT_THROW(console.wait_key(), NoKeysLeft);
}

TEST(ConsoleFiles, FileOneReadsLinesThenRecords) {
    NamedFiles issue;
    issue.add("NEWS.TXT", "one\r\ntwo\r");
    issue.add("PIC.HR", std::string(130, '\xFF'));
    ScriptedHost host;
    Console console(host, issue);
    console.open_for_reading("news.txt    ", 1);
    EXPECT_FALSE(console.end_of_file());
    EXPECT_EQ(console.read_line(2), "one");
    EXPECT_EQ(console.read_line(2), "two");
    EXPECT_TRUE(console.end_of_file());
    EXPECT_THROW(console.read_line(3), FatalError);
    console.close_all_files();
    console.close_all_files();  // closing twice never fails

    console.open_for_records("PIC.HR      ", 4);
    console.read_next_record(5);
    EXPECT_EQ(console.record_buffer()[127], 0xFF);
    console.read_next_record(5);
    EXPECT_EQ(console.record_buffer()[1], 0xFF);
    EXPECT_EQ(console.record_buffer()[2], 0x00);
    console.close_all_files();
}

TEST(ConsoleFiles, EmptyNameIsError64AtTheCallersLocation) {
    ScriptedHost host;
    Console console(host);
    EXPECT_TRUE(ends_in_fatal([&] { console.open_for_reading("", 41); }, 64, 41));
}

// A path names itself in the title, except that one ending in "." or ".." is named by its folder:
// by the path's own steps where they name it, else by the folder's name, from inside it.
TEST(TitlePlace, APathEndingInADotIsNamedByItsFolder) {
    const TempDirectory temp;
    const std::filesystem::path inside = temp.path() / "issue12" / "sub";
    std::filesystem::create_directories(inside);
    const std::filesystem::path was = std::filesystem::current_path();
    std::filesystem::current_path(inside);
    const std::string parent = temp.path().filename().string();
    const struct {
        std::string path;
        std::string place;
    } cases[] = {
        {"1984/issue10.dsk", "1984/issue10.dsk"},
        {"samples/issue/", "samples/issue/"},  // no dot: as typed
        {"caf\xe9/.", "caf\\xE9"},             // escaped as a message writes it
        {"samples/issue/.", "samples/issue"},
        {"1984/issue10/..", "1984"},
        {".", "sub"},
        {"./", "sub"},
        {"..", "issue12"},
        {"../..", parent},
        {"../sub/..", "issue12"},
        {"/", "/"},
        {"/..", "/"},
        {"missing/../..", "missing/../.."},  // normal form "..": the folder, if it could be found
    };
    for (const auto& c : cases) EXPECT_EQ(title_place(c.path), c.place) << c.path;
    std::filesystem::current_path(was);
}

}  // namespace
}  // namespace vortlen
