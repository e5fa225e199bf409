// Names finding files among the names a source gives: case-insensitive matching, trailing
// blanks, the exact spelling first, names no file can have, and the errors of opening. The same
// rules hold for every kind of source; a source in memory shows them without a file system.
#include "console/file_names.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "console/errors.h"
#include "console/file_errors.h"
#include "console/files.h"
#include "support/named_files.h"
#include "support/test_support.h"

namespace vortlen {
namespace {

using namespace std::string_literals;

constexpr int kLocation = 21;

// The error number open_text_file fails with, or 0 when it opens.
int text_open_error(const IssueSource& issue, std::string_view name) {
    try {
        open_text_file(issue, name, kLocation);
        return 0;
    } catch (const FatalError& error) {
        EXPECT_EQ(error.location, kLocation);
        return error.error;
    }
}

// The first byte of record 1 when `name` is opened for records.
std::uint8_t first_record_byte(const IssueSource& issue, std::string_view name) {
    const auto file = open_record_file(issue, name, kLocation);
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
    const NamedFiles issue = NamedFiles({"news.txt"});
    const ResolvedName resolved = resolve_file_name(issue, "NeWs.TxT    ", kLocation);
    EXPECT_EQ(resolved.name, "NEWS.TXT");
    EXPECT_EQ(resolved.entry, "news.txt");
    EXPECT_EQ(resolve_file_name(issue, "NEWS.TX", kLocation).entry, std::nullopt);
    EXPECT_EQ(resolve_file_name(issue, " NEWS.TXT", kLocation).entry, std::nullopt);
}

// The source gives its names in an order of its own; byte order decides, not that order.
TEST(FileNames, TheExactSpellingWinsElseTheFirstInByteOrder) {
    const NamedFiles all = NamedFiles({"iNDEX.DOC", "index.doc", "Index.Doc", "INDEX.DOC"});
    EXPECT_EQ(resolve_file_name(all, "index.doc", kLocation).entry, "INDEX.DOC");
    const NamedFiles no_exact = NamedFiles({"iNDEX.DOC", "index.doc", "Index.Doc"});
    EXPECT_EQ(resolve_file_name(no_exact, "index.doc", kLocation).entry, "Index.Doc");
    EXPECT_EQ(open_text_file(no_exact, "Index.doc", kLocation)->read_line(kLocation), "Index.Doc");
}

// Even a source that holds such names (an archive's folders, a hostile listing) gives no file for
// them: a name with "/" or NUL, "." or "..".
TEST(FileNames, NamesThatCouldLeaveTheIssueNameNoFile) {
    const NamedFiles issue =
        NamedFiles({"A", "../X", "SUB/Y", "/TMP", "A\0B"s, "A\0"s, ".", "..", "ALSO/"});
    const std::string rejected[] = {"../x", "../X", "SUB/Y", "sub/y", "/tmp", "A\0B"s,
                                    "A\0"s, ".",    "..",    "..   ", "also/"};
    for (const std::string& name : rejected) {
        SCOPED_TRACE(printable_file_name(name));
        EXPECT_TRUE(names_no_file(normalise_file_name(name)));
        EXPECT_EQ(resolve_file_name(issue, name, kLocation).entry, std::nullopt);
        EXPECT_EQ(text_open_error(issue, name), err::kFileNotFound);
        EXPECT_EQ(first_record_byte(issue, name), 0);
    }
    EXPECT_FALSE(names_no_file("A"));
    EXPECT_FALSE(names_no_file("..."));
    EXPECT_FALSE(names_no_file(".A"));
    EXPECT_EQ(text_open_error(issue, "a"), 0);
    EXPECT_EQ(first_record_byte(issue, "a"), 'A');
}

TEST(FileNames, AnEmptyNameIsError64) {
    const NamedFiles issue = NamedFiles({"A"});
    for (const char* name : {"", " ", "      "}) {
        EXPECT_EQ(text_open_error(issue, name), err::kBadFileName) << '"' << name << '"';
        EXPECT_TRUE(ends_in_fatal([&] { open_record_file(issue, name, kLocation); },
                                  err::kBadFileName, kLocation, "bad file name"))
            << '"' << name << '"';
    }
}

TEST(FileNames, AMissingTextFileIsError53NamingItAndAMissingRecordFileReadsAsZeros) {
    const NamedFiles issue = NamedFiles({"INDEX.DO", "NDEX.DOC"});
    EXPECT_TRUE(ends_in_fatal([&] { open_text_file(issue, "index.doc  ", kLocation); },
                              err::kFileNotFound, kLocation, "file not found: INDEX.DOC"));
    EXPECT_EQ(first_record_byte(issue, "index.doc"), 0);
}

}  // namespace
}  // namespace vortlen
