// Loading INDEX.DOC into the tables: entry names and their DOS form, the pages, the limits, and
// the selected entry number the menu keeps.
#include <gtest/gtest.h>

#include <string>

#include "index/index_line.h"
#include "reader/issue_fixture.h"
#include "reader/issue_reader.h"

namespace vortlen {
namespace {

// A console on a headless host with a reader over it, in the test's issue directory.
class ReaderSteps : public ::testing::Test {
protected:
    IssueDirectory issue_;
    HeadlessHost host_;
    Console console_{host_, issue_.source()};
    IssueReader reader_{console_};
};

TEST_F(ReaderSteps, EntryNamesAreTheFirstTwelveCharactersWithTheFirstSlashMadeADot) {
    issue_.write_index({"Heading", "NEWS/TXT    The news", "A/HR", "A/B/TXT     Two slashes",
                        "LONGNAME/DOC and more"});
    reader_.load_index();
    const IndexTables& tables = reader_.tables();
    EXPECT_EQ(tables.file_count(), 4);
    EXPECT_EQ(tables.entry(1), "NEWS.TXT    ");
    EXPECT_EQ(tables.entry(2), "A.HR");
    EXPECT_EQ(tables.entry(3), "A.B/TXT     ");
    EXPECT_EQ(tables.entry(4), "LONGNAME.DOC");
    EXPECT_EQ(tables.entry(0), "");
    EXPECT_EQ(tables.entry(5), "");
    EXPECT_EQ(tables.entry(-1), "");
    // The display lines keep the index's own spelling.
    EXPECT_EQ(tables.page(0)[1], "  1) NEWS/TXT    The news");
}

TEST_F(ReaderSteps, RowTwentyOfEveryPageStaysEmpty) {
    std::vector<std::string> lines(41, "x");
    issue_.write_index(lines);
    reader_.load_index();
    const IndexTables& tables = reader_.tables();
    EXPECT_EQ(tables.last_page(), 2);
    for (int page = 0; page <= 1; ++page) {
        EXPECT_EQ(tables.page(page)[19], "     x");
        EXPECT_EQ(tables.page(page)[20], "");
    }
    EXPECT_EQ(tables.page(2)[0], "     x");
    EXPECT_EQ(tables.page(2)[1], "");
}

// The last line needs no line end, and the end-of-file test after it stops the loading.
TEST_F(ReaderSteps, LastLineWithoutLineEndIsLoaded) {
    issue_.write("INDEX.DOC", "First\r\nLAST/TXT");
    reader_.load_index();
    EXPECT_EQ(reader_.tables().file_count(), 1);
    EXPECT_EQ(reader_.tables().page(0)[1], "  1) LAST/TXT");
    EXPECT_EQ(reader_.tables().page(0)[2], "");
}

// The tables stop at 32,767 display lines: loading ends there and the rest is not read.
TEST_F(ReaderSteps, LoadingStopsWhenTheTablesAreFull) {
    std::string index;
    for (int i = 0; i < IndexTables::kMaxDisplayLines + 5; ++i) index += "F/TXT\r\n";
    issue_.write("INDEX.DOC", index);
    reader_.load_index();
    const IndexTables& tables = reader_.tables();
    EXPECT_EQ(tables.file_count(), 32767);
    EXPECT_EQ(tables.last_page(), 1638);  // 1638 full pages and 7 lines
    EXPECT_EQ(tables.page(1638)[6], " 32767) F/TXT");
    EXPECT_EQ(tables.page(1638)[7], "");
    EXPECT_EQ(tables.entry(32767), "F.TXT");
}

TEST_F(ReaderSteps, MenuKeepsTheTypedSelectionOrZeroWhenOutOfRange) {
    issue_.write_index({"ONE/TXT"});
    issue_.write("ONE.TXT", "");
    reader_.build_glyph_table();
    reader_.load_index();
    struct Case {
        const char* typed;
        int selected;
    };
    for (const Case c : {Case{"-5", -5}, Case{"32767", 32767}, Case{"-32768", -32768},
                         Case{"32768", 0}, Case{"-32769", 0}, Case{"2.5", 2}, Case{"", 0}}) {
        host_.type("S" + std::string(c.typed) + "\r");
        reader_.run_menu();
        EXPECT_EQ(reader_.selected_entry(), c.selected) << '"' << c.typed << '"';
        EXPECT_EQ(host_.keys_left(), 0u);
    }
}

TEST(IndexLine, DisplayLinesPutTheNumberInColumnsOneToThree) {
    EXPECT_EQ(entry_display_line(1, "X"), "  1) X");
    EXPECT_EQ(entry_display_line(9, "X"), "  9) X");
    EXPECT_EQ(entry_display_line(10, "X"), " 10) X");
    EXPECT_EQ(entry_display_line(99, "X"), " 99) X");
    EXPECT_EQ(entry_display_line(100, "X"), " 100) X");
    EXPECT_EQ(comment_display_line(""), "     ");
}

// What a search of an issue reads after INDEX.DOC: each file once, by its first entry however
// the entries spell it (the issue's own name of the file decides), never a picture, nor a file
// the issue lacks.
TEST(IndexLine, ASearchReadsEachFileOnceByItsFirstEntryAndNoPicture) {
    const std::vector<IndexEntry> entries = index_entries(
        {"The title", "ART1/TXT    first", "PIC/HR      a picture", "art1/TXT    again",
         "GONE/TXT    not there", "  a comment", "ART2/DOC"});
    std::vector<std::string> spelled;
    std::vector<std::string> files;
    std::vector<bool> pictures;
    for (const IndexEntry& entry : entries) {
        spelled.push_back(entry.spelled);
        files.push_back(entry.file);
        pictures.push_back(entry.picture);
    }
    EXPECT_EQ(spelled, (std::vector<std::string>{"ART1/TXT", "PIC/HR", "art1/TXT", "GONE/TXT",
                                                 "ART2/DOC"}));
    EXPECT_EQ(files, (std::vector<std::string>{"ART1.TXT", "PIC.HR", "art1.TXT", "GONE.TXT",
                                               "ART2.DOC"}));
    EXPECT_EQ(pictures, (std::vector<bool>{false, true, false, false, false}));
    EXPECT_EQ(searched_entries(entries, {"ART1.TXT", "PIC.HR", "ART1.TXT", std::nullopt, "ART2.DOC"}),
              (std::vector<bool>{true, false, false, false, true}));
}

TEST(IndexLine, OnlyTheFirstTwelveCharactersAndTheExactMarksCount) {
    struct Case {
        const char* line;
        bool entry;
    };
    for (const Case c :
         {Case{"NEWS/TXT", true}, Case{"NEWS/DOC    x", true}, Case{"P/HR", true},
          Case{"NEWS/txt", false}, Case{"NEWS/Hr", false}, Case{"NEWS.TXT", false},
          Case{"ABCDEFGHIJ/TXT", false}, Case{"ABCDEFGHI/TXT", false}, Case{"ABCDEFGHI/HR", true},
          Case{"           /HR", false}, Case{"", false}, Case{"/TX", false}}) {
        EXPECT_EQ(is_entry_line(c.line), c.entry) << '"' << c.line << '"';
    }
}

}  // namespace
}  // namespace vortlen
