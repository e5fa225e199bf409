// The walk of an archive's members held in memory: the same cases through the three ways an
// archive is opened. The program opens a ZIP on the disk (open_path), and members held in memory
// with the archives inside read by the archive library (the program's reading) or by the page's
// own ZIP and LHA readers (the web page's): each gives the same shelf, or the same one issue. And a folder
// held in memory (the page's) gives what the program's walk of the same folder on disk gives.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>

#include "shelf/folder_walk.h"
#include "shelf/members_open.h"
#include "shelf/shelf_fixtures.h"
#include "shelf/shelf_open.h"
#include "lha_writer.h"
#include "source/archive/held_archive.h"
#include "source/source_error.h"
#include "support/test_support.h"

namespace vortlen {
namespace {

const ArchiveReading kPageArchives{looks_like_held_archive, read_held_archive};

// PLACE<TAB>TITLE[<TAB>also: ...] a line each, then "problem: PLACE" a line each; "one issue"
// where the members are one issue.
std::string listing(const OpenedPath& opened) {
    if (opened.issue) return "one issue";
    std::string text;
    for (const ShelfIssue& issue : opened.shelf->issues()) {
        text += issue.place + "\t" + issue.title;
        for (std::size_t k = 0; k < issue.copies.size(); ++k) {
            text += (k == 0 ? "\talso: " : ", ") + issue.copies[k];
        }
        text += "\n";
    }
    for (const ShelfProblem& problem : opened.shelf->problems()) {
        text += "problem: " + problem.place + "\n";
    }
    return text;
}

struct MembersCase {
    const char* what;
    std::function<Files()> members;
    const char* expected;
};

void PrintTo(const MembersCase& scene, std::ostream* out) { *out << scene.what; }

class MembersWalk : public ::testing::TestWithParam<MembersCase> {};

TEST_P(MembersWalk, GivesTheSameShelfOnDiskAndInMemory_ThroughEitherZipReader) {
    const MembersCase& scene = GetParam();
    const TempDirectory dir;
    const std::string zip = (dir.path() / "club.zip").string();
    write_bytes(zip, zip_of(scene.members()));
    const std::vector<std::pair<const char*, std::function<OpenedPath()>>> ways = {
        {"on disk", [&] { return open_path(zip); }},
        {"held, the program's reading",
         [&] { return open_held_members(scene.members(), native_archives()); }},
        {"held, the page's reading",
         [&] { return open_held_members(scene.members(), kPageArchives); }}};
    for (const auto& [way, open] : ways) {
        const OpenedPath opened = open();
        EXPECT_EQ(listing(opened), scene.expected) << way;
        if (!opened.shelf) continue;
        // Every issue opens again where the walk found it, through archives inside too.
        for (std::size_t k = 0; k < opened.shelf->issues().size(); ++k) {
            EXPECT_TRUE(holds_index(*opened.shelf->open_issue(k)))
                << way << ": " << opened.shelf->issues()[k].place;
        }
    }
}

Files joined(std::initializer_list<Files> parts) {
    Files all;
    for (const Files& part : parts) all.insert(all.end(), part.begin(), part.end());
    return all;
}

Files issue_folders() {
    return joined({in_folder("a", simple_issue("A")),
                   in_folder("b", simple_issue("B")),
                   {{"c/inner.zip", zip_of(simple_issue("C"))}},
                   {{"c/D.DMK", dmk_image(simple_issue("D"))}}});
}

Files archives_in_archives() {
    const Bytes d4 = zip_of({{"F.DSK", jv1_image(simple_issue("Four archives deep"))}});
    const Bytes d3 =
        zip_of({{"E.DSK", jv1_image(simple_issue("Three archives deep"))}, {"d4.zip", d4}});
    const Bytes d2 =
        zip_of({{"D.DSK", jv1_image(simple_issue("Two archives deep"))}, {"d3.zip", d3}});
    return joined({in_folder("issue7", simple_issue("Issue 7")),
                   in_folder("issue8", simple_issue("Issue 8")),
                   {{"deep/d2.zip", d2},
                    {"one.zip", zip_of({{"ONE.DSK", jv1_image(simple_issue("Only image"))}})}}});
}

Files hidden_members() {
    return joined({in_folder("seen", simple_issue("Seen")),
                   in_folder("also", simple_issue("Also")),
                   in_folder(".hidden", simple_issue("Hidden member")),
                   in_folder("x/.git", simple_issue("Hidden deeper")),
                   {{"x/.y.dsk", jv1_image(simple_issue("Hidden image"))},
                    {"z.dsk", jv1_image(simple_issue("Shown image"))},
                    {"inner.zip", zip_of(joined({in_folder("p", simple_issue("P")),
                                                 in_folder(".q", simple_issue("Q"))}))}}});
}

Files copies_across_forms() {
    const Files issue = simple_issue("Issue 4");
    return joined({in_folder("folder4", issue),
                   {{"disk4.dsk", jv1_image(issue)},
                    {"dmk4.dmk", dmk_image(issue)},
                    {"zip4.zip", zip_of(issue)}},
                   in_folder("other4", issue_files("Issue 4",
                                                   {{"NEWS.TXT", "The swap meet is Sunday.\r"}}))});
}

Files no_issue_members() {
    return joined({{{"notes.txt", bytes_of("Just a note\r")},
                    {"blank.dsk", jv1_image({{"HELLO.TXT", bytes_of("hello")}})},
                    {"other.zip", zip_of({{"A.TXT", bytes_of("a")}, {"B/C.TXT", bytes_of("c")}})},
                    {"empty.zip", zip_of({})}},
                   in_folder("one", simple_issue("One")),
                   in_folder("two", simple_issue("Two"))});
}

Files damaged_members() {
    Bytes cut = zip_of(simple_issue("Cut"));
    cut.resize(40);
    Files climbing = simple_issue("Climbing");
    climbing.front().name = "../INDEX.DOC";
    return {{"bad.zip", cut},
            {"climbing.zip", zip_of(climbing)},
            {"G.DSK", jv1_image(simple_issue("G"))},
            {"H.DSK", jv1_image(simple_issue("H"))}};
}

// LHA archives beside and inside ZIPs: an issue, and one that is damaged.
Files lha_members() {
    const auto lha_of = [](const Files& files) {
        std::vector<tools::LhaMember> members;
        for (const auto& file : files) members.push_back({file.name, file.bytes});
        return tools::write_lha(members);
    };
    Bytes damaged = lha_of(simple_issue("Damaged"));
    damaged.resize(damaged.size() / 2);
    return joined({in_folder("a", simple_issue("A")), in_folder("e", simple_issue("E")),
                   {{"b.lzh", lha_of(simple_issue("B"))},
                    {"c.zip", zip_of({{"C.LZH", lha_of(simple_issue("C"))}})},
                    {"d.lzh", damaged}}});
}

Files deep_folders() {
    return joined({in_folder("a/b/c/d/e/f/g/h", simple_issue("Eight deep")),
                   in_folder("a/b/c/d/e/f/g/h2/i", simple_issue("Nine deep"))});
}

INSTANTIATE_TEST_SUITE_P(
    Members, MembersWalk,
    ::testing::Values(
        MembersCase{"IssueFolders", issue_folders, "a\tA\nb\tB\nc/D.DMK\tD\nc/inner.zip\tC\n"},
        MembersCase{"ArchivesInArchives", archives_in_archives,
                    "deep/d2.zip/d3.zip/E.DSK\tThree archives deep\n"
                    "deep/d2.zip/D.DSK\tTwo archives deep\nissue7\tIssue 7\nissue8\tIssue 8\n"
                    "one.zip\tOnly image\n"},
        MembersCase{"HiddenMembers", hidden_members,
                    "also\tAlso\ninner.zip\tP\nseen\tSeen\nz.dsk\tShown image\n"},
        MembersCase{"CopiesAcrossForms", copies_across_forms,
                    "disk4.dsk\tIssue 4\talso: dmk4.dmk, folder4, zip4.zip\nother4\tIssue 4\n"},
        MembersCase{"NoIssueMembers", no_issue_members, "one\tOne\ntwo\tTwo\n"},
        MembersCase{"DamagedMembers", damaged_members,
                    "G.DSK\tG\nH.DSK\tH\nproblem: bad.zip\nproblem: climbing.zip\n"},
        MembersCase{"DeepFolders", deep_folders, "a/b/c/d/e/f/g/h\tEight deep\n"},
        MembersCase{"LhaMembers", lha_members,
                    "a\tA\nb.lzh\tB\nc.zip/C.LZH\tC\ne\tE\nproblem: d.lzh\n"},
        // One issue by the rule of a single archive: its root, its one folder, its one image.
        MembersCase{"RootIssue", [] { return simple_issue("Root"); }, "one issue"},
        MembersCase{"OneFolder",
                    [] {
                        return joined({in_folder("issue", simple_issue("One")),
                                       {{"x.dsk", jv1_image(simple_issue("X"))}}});
                    },
                    "one issue"},
        MembersCase{"OneImage",
                    [] {
                        return Files{{"A.DSK", jv1_image(simple_issue("A"))}};
                    },
                    "one issue"},
        MembersCase{"NothingBeneath",
                    [] {
                        return Files{{"A.TXT", bytes_of("a")}};
                    },
                    "one issue"}),
    [](const auto& scene) { return std::string(scene.param.what); });

// Every regular file beneath `folder` by its path within it.
Files files_beneath(const std::filesystem::path& folder) {
    Files files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
        if (!entry.is_regular_file() || entry.is_symlink()) continue;
        std::ifstream in(entry.path(), std::ios::binary);
        files.push_back({std::filesystem::relative(entry.path(), folder).string(),
                         Bytes(std::istreambuf_iterator<char>(in), {})});
    }
    return files;
}

struct FolderCase {
    const char* what;
    std::function<void(const std::filesystem::path&)> make;
};

void PrintTo(const FolderCase& scene, std::ostream* out) { *out << scene.what; }

class HeldFolder : public ::testing::TestWithParam<FolderCase> {};

TEST_P(HeldFolder, IsWhatTheProgramsWalkOfTheFolderFinds) {
    const TempDirectory dir;
    const std::filesystem::path folder = dir.path() / "shelf";
    std::filesystem::create_directories(folder);
    GetParam().make(folder);
    const std::string on_disk = listing(open_path(folder.string()));
    ASSERT_FALSE(on_disk.empty());
    for (const ArchiveReading* archives : {&native_archives(), &kPageArchives}) {
        const OpenedPath held = open_held_folder(files_beneath(folder), *archives);
        EXPECT_EQ(listing(held), on_disk);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Folders, HeldFolder,
    ::testing::Values(
        FolderCase{"NestedFoldersAndImages",
                   [](const auto& shelf) {
                       write_folder(shelf / "1984/issue10", simple_issue("Issue 10"));
                       write_folder(shelf / "1984/issue10/EXTRA", simple_issue("Not found"));
                       write_bytes(shelf / "1984/issue2.dsk", jv1_image(simple_issue("Issue 2")));
                       write_folder(shelf / "a/b/c/d/e/f/g/h", simple_issue("Eight deep"));
                       write_folder(shelf / "a/b/c/d/e/f/g/h2/i", simple_issue("Nine deep"));
                   }},
        FolderCase{"ArchivesAndCopies",
                   [](const auto& shelf) {
                       write_bytes(shelf / "club.zip", zip_of(archives_in_archives()));
                       write_bytes(shelf / "forms.zip", zip_of(copies_across_forms()));
                       write_folder(shelf / "folder4", simple_issue("Issue 4"));
                       write_bytes(shelf / "one.dmk", dmk_image(simple_issue("Issue 4")));
                   }},
        FolderCase{"HiddenAndDamaged",
                   [](const auto& shelf) {
                       write_folder(shelf / ".git/issue", simple_issue("Hidden folder"));
                       write_bytes(shelf / ".x.dsk", jv1_image(simple_issue("Hidden image")));
                       write_bytes(shelf / "mixed.zip", zip_of(hidden_members()));
                       write_bytes(shelf / "damaged.zip", zip_of(damaged_members()));
                       write_bytes(shelf / "notes.txt", bytes_of("Just a note\r"));
                   }},
        FolderCase{"Titles",
                   [](const auto& shelf) {
                       write_folder(shelf / "t1", issue_files("\r  ====  \r\x1a", {}));
                       write_folder(shelf / "t2", issue_files("  ====\r   Issue   12\t! \r", {}));
                       write_folder(shelf / "t3", {{"INDEX.DOC", {}}});
                       write_folder(shelf / "t4", {{"index.doc", bytes_of("Lower case\r")}});
                       write_folder(shelf / "t5", {{"INDEX.DOC  ", bytes_of("Blanks\r")}});
                   }},
        // A folder holding one issue's folder is a shelf of one issue, as the program walks it.
        FolderCase{"OneIssueFolderInside",
                   [](const auto& shelf) { write_folder(shelf / "issue", simple_issue("One")); }},
        FolderCase{"RootIssue",
                   [](const auto& shelf) {
                       write_folder(shelf, simple_issue("Root"));
                       write_folder(shelf / "inner", simple_issue("Inner"));
                   }},
        FolderCase{"NothingBeneath",
                   [](const auto& shelf) {
                       write_folder(shelf, {{"A.TXT", bytes_of("a")}});
                   }}),
    [](const auto& scene) { return std::string(scene.param.what); });

TEST(HeldMembers, APlaceThatIsNoLongerOneIssueIsRefusedInTheWordsOfThePath) {
    const Files members =
        joined({in_folder("a", simple_issue("A")),
                in_folder("b", simple_issue("B")),
                {{"c/inner.zip", zip_of(joined({in_folder("x", simple_issue("X")),
                                                in_folder("y", simple_issue("Y"))}))}}});
    for (const ArchiveReading* archives : {&native_archives(), &kPageArchives}) {
        std::vector<MemoryIssueSource::File> held = members;
        const PathOpening opening = open_inside(held, "c/inner.zip", {}, nullptr, *archives);
        EXPECT_EQ(opening.walk.issues.size(), 2u);
        EXPECT_THROW(the_one_issue(open_inside(held, "c/inner.zip", {}, nullptr, *archives)),
                     SourceError);
        EXPECT_THROW(open_inside(held, "missing", {}, nullptr, *archives), SourceError);
        EXPECT_THROW(open_inside(held, "a/INDEX.DOC/x", {}, nullptr, *archives), SourceError);
        EXPECT_TRUE(open_inside(held, "c/inner.zip/x", {}, nullptr, *archives).issue);
    }
}

}  // namespace
}  // namespace vortlen
