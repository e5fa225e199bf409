// Names finding files: case-insensitive matching in the current directory only, trailing
// blanks, the exact spelling first, names no file can have, and the errors of opening.
#include "console/file_names.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <optional>
#include <string>

#include "console/errors.h"
#include "console/file_errors.h"
#include "console/files.h"
#include "support/temp_directory.h"

namespace vortlen {
namespace {

using namespace std::string_literals;

constexpr int kLocation = 21;

// The error number open_text_file fails with, or 0 when it opens.
int text_open_error(std::string_view name) {
    try {
        open_text_file(name, kLocation);
        return 0;
    } catch (const FatalError& error) {
        EXPECT_EQ(error.location, kLocation);
        return error.error;
    }
}

// The first byte of record 1 when `name` is opened for records.
std::uint8_t first_record_byte(std::string_view name) {
    const auto file = open_record_file(name, kLocation);
    RecordFile::Record record{};
    file->read_next(record, kLocation);
    return record[0];
}

TEST(FileNames, NormalisingUpperCasesLettersAndDropsTrailingBlanks) {
    const struct {
        std::string name;
        std::string normalised;
    } cases[] = {
        {"news.txt    ", "NEWS.TXT"},
        {"Index.Doc", "INDEX.DOC"},
        {" a b ", " A B"},
        {"\xE9t\xE9.txt", "\xE9T\xE9.TXT"},
        {"    ", ""},
        {"", ""},
        {"a\tb\t", "A\tB\t"},
        {"x{z}", "X{Z}"},
    };
    for (const auto& c : cases) EXPECT_EQ(normalise_file_name(c.name), c.normalised) << c.name;
}

TEST(FileNames, ANameMatchesAnEntryWithoutRegardToCase) {
    const TempDirectory directory;
    TempDirectory::write_file("news.txt", "x");
    const ResolvedName resolved = resolve_file_name("NeWs.TxT    ", kLocation);
    EXPECT_EQ(resolved.name, "NEWS.TXT");
    EXPECT_EQ(resolved.entry, "news.txt");
    EXPECT_EQ(resolve_file_name("NEWS.TX", kLocation).entry, std::nullopt);
    EXPECT_EQ(resolve_file_name(" NEWS.TXT", kLocation).entry, std::nullopt);
}

TEST(FileNames, TheExactSpellingWinsElseTheFirstInByteOrder) {
    const TempDirectory directory;
    for (const char* name : {"index.doc", "Index.Doc", "INDEX.DOC", "iNDEX.DOC"}) {
        TempDirectory::write_file(name, name);
    }
    EXPECT_EQ(resolve_file_name("index.doc", kLocation).entry, "INDEX.DOC");
    std::filesystem::remove("INDEX.DOC");
    EXPECT_EQ(resolve_file_name("index.doc", kLocation).entry, "Index.Doc");
    EXPECT_EQ(open_text_file("Index.doc", kLocation)->read_line(kLocation), "Index.Doc");
}

TEST(FileNames, ADirectoryIsNoFile) {
    const TempDirectory directory;
    std::filesystem::create_directory("ARTICLE.TXT");
    std::filesystem::create_directory("Index.doc");
    TempDirectory::write_file("index.doc", "the file");
    EXPECT_EQ(resolve_file_name("ARTICLE.TXT", kLocation).entry, std::nullopt);
    EXPECT_EQ(text_open_error("ARTICLE.TXT"), err::kFileNotFound);
    EXPECT_EQ(first_record_byte("ARTICLE.TXT"), 0);
    EXPECT_EQ(resolve_file_name("INDEX.DOC", kLocation).entry, "index.doc");
}

// The issue lives in TMP/issue; TMP/X and TMP/issue/sub/Y hold data that no name may reach.
TEST(FileNames, NamesThatCouldLeaveTheDirectoryNameNoFile) {
    const TempDirectory directory;
    TempDirectory::write_file("X", "outside");
    std::filesystem::create_directories("issue/sub");
    TempDirectory::write_file("issue/sub/Y", "below");
    TempDirectory::write_file("issue/A", "inside");
    std::filesystem::current_path("issue");

    const std::string rejected[] = {"../x",  "../X", "SUB/Y", "sub/y", "/tmp",
                                    "A\0B"s, "A\0"s, ".",     "..",    "..   "};
    for (const std::string& name : rejected) {
        SCOPED_TRACE(printable_file_name(name));
        EXPECT_TRUE(names_no_file(normalise_file_name(name)));
        EXPECT_EQ(resolve_file_name(name, kLocation).entry, std::nullopt);
        EXPECT_EQ(text_open_error(name), err::kFileNotFound);
        EXPECT_EQ(first_record_byte(name), 0);
    }
    EXPECT_FALSE(names_no_file("A"));
    EXPECT_FALSE(names_no_file("..."));
    EXPECT_FALSE(names_no_file(".A"));
    EXPECT_EQ(text_open_error("a"), 0);
    EXPECT_EQ(first_record_byte("a"), 'i');
    EXPECT_EQ(TempDirectory::entries(), (std::vector<std::string>{"A", "sub"}));
}

TEST(FileNames, AnEmptyNameIsError64) {
    const TempDirectory directory;
    for (const char* name : {"", " ", "      "}) {
        EXPECT_EQ(text_open_error(name), err::kBadFileName) << '"' << name << '"';
        try {
            open_record_file(name, kLocation);
            ADD_FAILURE() << "no error for \"" << name << '"';
        } catch (const FatalError& error) {
            EXPECT_EQ(error.error, err::kBadFileName);
            EXPECT_EQ(error.location, kLocation);
            EXPECT_EQ(error.detail, "bad file name");
        }
    }
}

TEST(FileNames, AMissingTextFileIsError53NamingIt) {
    const TempDirectory directory;
    try {
        open_text_file("index.doc  ", kLocation);
        FAIL() << "no error";
    } catch (const FatalError& error) {
        EXPECT_EQ(error.error, err::kFileNotFound);
        EXPECT_EQ(error.location, kLocation);
        EXPECT_EQ(error.detail, "file not found: INDEX.DOC");
    }
}

TEST(FileNames, ATextFileOpensReadOnlyAndReadsFromItsFirstBlock) {
    const TempDirectory directory;
    TempDirectory::write_file("Story.Txt", std::string(127, 'x') + "\r\nEnd");
    ASSERT_EQ(chmod("Story.Txt", 0444), 0);
    const auto reader = open_text_file("STORY.TXT", kLocation);
    const int flags = open_flags_of("Story.Txt");
    EXPECT_EQ(flags & O_ACCMODE, O_RDONLY);
    EXPECT_NE(flags & O_CLOEXEC, 0);
    EXPECT_EQ(reader->read_line(kLocation), std::string(127, 'x'));
    EXPECT_EQ(reader->read_line(kLocation), "End");
    EXPECT_TRUE(reader->at_end());
}

TEST(FileNames, AFileThatMayNotBeOpenedIsError75) {
    if (geteuid() == 0) GTEST_SKIP() << "permissions do not bind the superuser";
    const TempDirectory directory;
    TempDirectory::write_file("LOCKED.TXT", "secret");
    ASSERT_EQ(chmod("LOCKED.TXT", 0), 0);
    EXPECT_EQ(text_open_error("locked.txt"), err::kAccessDenied);
    try {
        open_record_file("LOCKED.TXT", kLocation);
        ADD_FAILURE() << "no error";
    } catch (const FatalError& error) {
        EXPECT_EQ(error.error, err::kAccessDenied);
        EXPECT_EQ(error.detail, "access denied: LOCKED.TXT");
    }
}

}  // namespace
}  // namespace vortlen
