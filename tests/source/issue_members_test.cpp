// An archive's files as an issue: the root or the one folder that holds INDEX.DOC, the one disk
// image, and an archive refused as a whole for a member that would lie outside it.
#include "source/issue_members.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "archive_fixtures.h"
#include "sample_screens.h"
#include "source/directory_source.h"

namespace vortlen {
namespace {

using File = MemoryIssueSource::File;

// Members named as given, each holding its own name.
std::vector<File> members(std::initializer_list<std::string> names) {
    std::vector<File> files;
    for (const std::string& name : names) files.push_back({name, bytes_of(name)});
    return files;
}

struct Choice {
    const char* what;
    std::vector<std::string> names;
    std::vector<std::string> issue;  // the names of the issue made of them
};

void PrintTo(const Choice& c, std::ostream* out) { *out << c.what; }

// The issue made of an archive's members: its root or the one folder holding the index.
class IndexFolder : public ::testing::TestWithParam<Choice> {};

TEST_P(IndexFolder, Chosen) {
    std::vector<File> files;
    for (const std::string& name : GetParam().names) files.push_back({name, bytes_of(name)});
    const auto issue = issue_from_members(std::move(files));
    EXPECT_EQ(issue->names(0), GetParam().issue);
    // Each file of the issue is the member it came from.
    for (const SourceEntry& entry : issue->list()) {
        const auto file = issue->open(entry.name, 0);
        ASSERT_NE(file, nullptr) << entry.name;
        std::vector<std::uint8_t> bytes(entry.size);
        EXPECT_EQ(file->read(bytes.data(), bytes.size()), static_cast<ssize_t>(entry.size));
        const std::string held(bytes.begin(), bytes.end());
        EXPECT_EQ(held.substr(held.size() - entry.name.size()), entry.name);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Members, IndexFolder,
    ::testing::Values(
        Choice{"RootIndex",
               {"INDEX.DOC", "NEWS.TXT", "OLD/INDEX.DOC", "OLD/A.TXT"},
               {"INDEX.DOC", "NEWS.TXT"}},
        Choice{"RootIndexLowerCase", {"news.txt", "index.doc"}, {"news.txt", "index.doc"}},
        Choice{"OneFolder",
               {"README", "ISSUE12/INDEX.DOC", "ISSUE12/NEWS.TXT", "ISSUE12/X/Y"},
               {"INDEX.DOC", "NEWS.TXT"}},
        Choice{
            "DeepFolder", {"A/B/NEWS.TXT", "A/NOTE", "A/B/Index.Doc"}, {"NEWS.TXT", "Index.Doc"}},
        Choice{"NoIndexAnywhere", {"NEWS.TXT", "SUB/A.TXT"}, {"NEWS.TXT"}},
        Choice{"DotsInAName", {"INDEX.DOC", "A..B"}, {"INDEX.DOC", "A..B"}}),
    [](const auto& choice) { return std::string(choice.param.what); });

TEST(IssueFromMembers, AMemberThatWouldLieOutsideRefusesTheWholeArchive) {
    const struct {
        const char* name;
        const char* why;
    } cases[] = {{"../INDEX.DOC", "name leads outside the archive"},
                 {"ISSUE/../../X", "name leads outside the archive"},
                 {"A/..", "name leads outside the archive"},
                 {"..", "name leads outside the archive"},
                 {"/etc/passwd", "name is absolute"}};
    for (const auto& c : cases) {
        try {
            issue_from_members(members({"INDEX.DOC", c.name}));
            ADD_FAILURE() << c.name << " accepted";
        } catch (const SourceError& error) {
            EXPECT_EQ(std::string(error.what()), std::string("member ") + c.name + ": " + c.why);
        }
    }
}

TEST(IssueFromMembers, TwoFoldersWithAnIndexAreAmbiguous) {
    try {
        issue_from_members(members({"A/INDEX.DOC", "B/INDEX.DOC"}));
        FAIL() << "accepted";
    } catch (const SourceError& error) {
        EXPECT_STREQ(error.what(),
                     "several folders hold an INDEX.DOC (A, B): unpack the one to read");
    }
}

TEST(IssueFromMembers, TheOnlyFileADiskImageIsOpenedAsTheIssue) {
    const Bytes image = read_whole(VORTLEN_SOURCE_DIR "/samples/issue12.dsk");
    std::vector<File> only_image;
    only_image.push_back({"SUB/issue12.dsk", image});
    EXPECT_EQ(screen_difference(sample_screens(DirectorySource(kSampleIssueDir)),
                                sample_screens(*issue_from_members(std::move(only_image)))),
              "");
    // Beside another file, an image is just a file.
    std::vector<File> image_and_note = members({"NOTE"});
    image_and_note.push_back({"issue12.dsk", image});
    EXPECT_EQ(issue_from_members(std::move(image_and_note))->names(0),
              (std::vector<std::string>{"NOTE", "issue12.dsk"}));
}

}  // namespace
}  // namespace vortlen
