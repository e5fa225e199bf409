// The walk beneath a shelf: what is found where, in order, and what is passed over or reported.
#include <gtest/gtest.h>
#include <unistd.h>

#include <functional>
#include <string>

#include "shelf/shelf_open.h"
#include "shelf/shelf_fixtures.h"
#include "source/disk_fixtures.h"
#include "source/source_error.h"
#include "support/test_support.h"

namespace vortlen {
namespace {

namespace fs = std::filesystem;

// PLACE<TAB>TITLE[<TAB>also: ...] a line each, then "problem: PLACE" a line each, then "cut short".
std::string listing(const Shelf& shelf) {
    // Only a problem's place is written, not its text, so the expected strings below don't depend
    // on its wording. Issues, problems and the cut-short mark go into one string, so a single
    // comparison also catches an entry that should not be there.
    std::string text;
    for (const ShelfIssue& issue : shelf.issues()) {
        text += issue.place + "\t" + issue.title;
        for (std::size_t k = 0; k < issue.copies.size(); ++k) {
            text += (k == 0 ? "\talso: " : ", ") + issue.copies[k];
        }
        text += "\n";
    }
    for (const ShelfProblem& problem : shelf.problems()) text += "problem: " + problem.place + "\n";
    if (shelf.cut_short()) text += "cut short\n";
    return text;
}

// One row of the table: make fills an empty shelf folder and expected is the whole listing of it.
// The bounds come last and have a default, so a row names them just where it tests them.
struct Scene {
    const char* what;
    std::function<void(const fs::path&)> make;
    const char* expected;
    ShelfBounds bounds = {};
};

// googletest finds this by argument-dependent lookup, so it has to stay in Scene's namespace. A
// failure then prints the scene's name instead of the bytes of the struct.
void PrintTo(const Scene& scene, std::ostream* out) { *out << scene.what; }

class ShelfWalk : public ::testing::TestWithParam<Scene> {};

TEST_P(ShelfWalk, FindsWhatTheShelfHolds) {
    const Scene& scene = GetParam();
    // Declared before the opened shelf and so destroyed after it: the loop below goes back to the
    // files through open_issue.
    const TempDirectory dir;
    // The shelf is a folder inside the temporary directory, not the directory itself, so that a
    // scene can put files beside it, outside the shelf, as links does.
    const fs::path shelf = dir.path() / "shelf";
    fs::create_directories(shelf);
    scene.make(shelf);
    const OpenedPath opened = open_path(shelf.string(), scene.bounds);
    // An assertion rather than an expectation, because the lines after it dereference the shelf.
    ASSERT_TRUE(opened.shelf) << "no shelf";
    EXPECT_EQ(listing(*opened.shelf), scene.expected);
    // Every place opens again as one issue, through archives too, and a shelf of that issue
    // alone (what --find over one issue shows) gives it the walk's title.
    for (std::size_t k = 0; k < opened.shelf->issues().size(); ++k) {
        const ShelfIssue& issue = opened.shelf->issues()[k];
        // Stays null if open_issue throws. That failure is recorded with the place, the title
        // check is skipped, and the loop goes on to the remaining issues.
        std::shared_ptr<const IssueSource> alone;
        EXPECT_NO_THROW(alone = opened.shelf->open_issue(k)) << issue.place;
        if (alone) {
            EXPECT_EQ(Shelf::of_one_issue(issue.place, alone)->issues().at(0).title, issue.title)
                << issue.place;
        }
    }
}

void nested_folders(const fs::path& shelf) {
    write_folder(shelf / "1984/issue10", simple_issue("Issue 10"));
    // Beneath an issue's folder nothing more is looked for.
    write_folder(shelf / "1984/issue10/EXTRA", simple_issue("Not found"));
    // Listed before issue10 although a plain text comparison would put it after, since '1' sorts
    // before '2': the expected order takes the digits as the numbers 2 and 10.
    write_bytes(shelf / "1984/issue2.dsk", jv1_image(simple_issue("Issue 2")));
    // The folders a to h make eight levels, the deepest at which the default bounds still find an
    // issue. Through h2 the folder i is the ninth level, and its issue is left out without a
    // problem or a cut-short mark.
    write_folder(shelf / "a/b/c/d/e/f/g/h", simple_issue("Eight deep"));
    write_folder(shelf / "a/b/c/d/e/f/g/h2/i", simple_issue("Nine deep"));
}

void archives_in_archives(const fs::path& shelf) {
    // Built from the innermost archive outwards, as each ZIP holds the finished bytes of the next.
    // Counting club.zip as the first, d2.zip is the second, d3.zip the third and d4.zip the
    // fourth. E.DSK in the third is listed; F.DSK in the fourth is passed over silently.
    const Bytes d4 = zip_of(
        {{"F.DSK", jv1_image(simple_issue("Four archives deep"))}, {"G.TXT", bytes_of("g")}});
    const Bytes d3 =
        zip_of({{"E.DSK", jv1_image(simple_issue("Three archives deep"))}, {"d4.zip", d4}});
    // The expected order has d3.zip/E.DSK before D.DSK. Neither a plain nor a case-blind byte
    // comparison gives that, since 'D' is below 'd' and '.' is below '3', so a change to the
    // ordering shows up here.
    const Bytes d2 =
        zip_of({{"D.DSK", jv1_image(simple_issue("Two archives deep"))}, {"d3.zip", d3}});
    // Several issues in one archive make it something to walk: each is listed under a place that
    // runs on through club.zip, while README.TXT is neither an issue nor a problem.
    Files club = in_folder("issue7", simple_issue("Issue 7"));
    for (auto& file : in_folder("issue8", simple_issue("Issue 8"))) club.push_back(file);
    club.push_back({"B.DMK", dmk_image(simple_issue("Issue B"))});
    club.push_back({"inner.zip", zip_of(simple_issue("Inner"))});
    club.push_back({"deep/d2.zip", d2});
    club.push_back({"README.TXT", bytes_of("no issue")});
    write_bytes(shelf / "club.zip", zip_of(club));
    // An archive whose one issue sits in a single folder counts as that issue itself, so its place
    // ends at the ZIP and does not name ISSUE3. The same holds for one.zip below with its single
    // disk image.
    write_bytes(shelf / "1985/Issue 3.zip", zip_of(in_folder("ISSUE3", simple_issue("Issue 3"))));
    write_bytes(shelf / "one.zip", zip_of({{"ONE.DSK", jv1_image(simple_issue("Only image"))}}));
}

void links(const fs::path& shelf) {
    write_bytes(shelf / "real/a.dsk", jv1_image(simple_issue("Linked")));
    // A relative link target is resolved from the link's own folder, here the shelf. The link
    // stays inside the shelf, so it is listed, and as link.dsk sorts before real/a.dsk the real
    // file becomes its copy.
    fs::create_symlink("real/a.dsk", shelf / "link.dsk");
    write_bytes(shelf.parent_path() / "outside.dsk", jv1_image(simple_issue("Outside")));
    // This link and the absolute one lead out of the shelf to an image that exists and could be
    // read. Neither is listed, and neither is a problem.
    fs::create_symlink("../outside.dsk", shelf / "out.dsk");
    fs::create_symlink(shelf.parent_path() / "outside.dsk", shelf / "absolute.dsk");
    // Links to folders are not followed: otherwise folder-link/a.dsk would appear as another copy
    // of the same issue. The link named loop points to itself and can't be resolved at all.
    fs::create_symlink("real", shelf / "folder-link");
    fs::create_symlink("loop", shelf / "loop");
    // Opening a FIFO for reading normally blocks until something opens it for writing, so a walk
    // that tried to read this entry for its .dsk name would hang here.
    ASSERT_EQ(mkfifo((shelf / "fifo.dsk").c_str(), 0600), 0);
}

void hidden_entries(const fs::path& shelf) {
    // Names that begin with a dot are passed over silently, folders and images alike, on the disk
    // and, further down, among an archive's members.
    write_folder(shelf / ".git/issue", simple_issue("Hidden folder"));
    write_bytes(shelf / ".x.dsk", jv1_image(simple_issue("Hidden image")));
    // Two folders hold an issue: the archive is walked. The hidden one would make it three.
    Files members = in_folder("seen", simple_issue("Seen"));
    for (auto& file : in_folder("also", simple_issue("Also"))) members.push_back(file);
    for (auto& file : in_folder(".hidden", simple_issue("Hidden member"))) members.push_back(file);
    members.push_back({"x/.y.dsk", jv1_image(simple_issue("Hidden image member"))});
    members.push_back({"z.dsk", jv1_image(simple_issue("Shown image member"))});
    write_bytes(shelf / "mixed.zip", zip_of(members));
}

void copies_across_forms(const fs::path& shelf) {
    // The same files are stored as a folder, two kinds of disk image and a ZIP. They count as one
    // issue, placed at the first name in order, disk4.dsk, with the other three as its copies.
    const Files issue = simple_issue("Issue 4");
    write_folder(shelf / "folder4", issue);
    write_bytes(shelf / "disk4.dsk", jv1_image(issue));
    write_bytes(shelf / "dmk4.dmk", dmk_image(issue));
    write_bytes(shelf / "zip4.zip", zip_of(issue));
    // The same index naming another article's text: no copy.
    write_folder(shelf / "other4",
                 issue_files("Issue 4", {{"NEWS.TXT", "The swap meet is on Sunday.\r"}}));
    // A file that the index names missing from both: still copies.
    const Files missing = issue_files("Issue 5", {{"GONE.TXT", ""}});
    // Only the first file, the index, is written, so GONE.TXT is named but present in neither
    // place.
    write_folder(shelf / "five-a", {missing.front()});
    write_bytes(shelf / "five-b.zip", zip_of({missing.front()}));
}

void no_issue_files(const fs::path& shelf) {
    // Nothing here but the last folder is an issue, and none of it is a problem either: a text
    // file, a disk and an archive without an index, and an archive with no members. One issue in a
    // subfolder still leaves the folder above it a shelf.
    write_bytes(shelf / "notes.txt", bytes_of("Just a note\r"));
    write_bytes(shelf / "blank.dsk", jv1_image({{"HELLO.TXT", bytes_of("hello")}}));
    write_bytes(shelf / "other.zip",
                zip_of({{"A.TXT", bytes_of("a")}, {"B/C.TXT", bytes_of("c")}}));
    write_bytes(shelf / "empty.zip", zip_of({}));
    write_folder(shelf / "the one", simple_issue("The one"));
}

void damaged_files(const fs::path& shelf) {
    Bytes cut = zip_of(simple_issue("Cut"));
    // A ZIP keeps its directory at the end, so the first 40 bytes alone can't be read as an
    // archive.
    cut.resize(40);
    write_bytes(shelf / "cut.zip", cut);
    Files climbing = simple_issue("Climbing");
    // A member name that climbs out of the archive makes the whole archive a problem; its other
    // members are not listed as an issue.
    climbing.front().name = "../INDEX.DOC";
    write_bytes(shelf / "climbing.zip", zip_of(climbing));
    write_folder(shelf / "good", simple_issue("Good"));
    // A bad archive inside a good one is reported at its place within it, and G.DSK beside it is
    // still listed.
    write_bytes(shelf / "archive.zip",
                zip_of({{"bad.zip", cut}, {"G.DSK", jv1_image(simple_issue("G"))}}));
}

void bounded(const fs::path& shelf) {
    // Each image takes its own file name as its title, so the four are different issues and aren't
    // folded together as copies. Two rows use this scene: one stops after a2.dsk, the other, with
    // a smaller last bound, after a1.dsk.
    for (const char* name : {"a1.dsk", "a2.dsk", "a3.dsk", "a4.dsk"}) {
        write_bytes(shelf / name, jv1_image(simple_issue(name)));
    }
}

void titles(const fs::path& shelf) {
    // A line of marks alone gives no title, and nothing but the \x1a follows it, so the issue is
    // listed as untitled.
    write_folder(shelf / "t1", issue_files("\r  ====  \r\x1a", {}));
    // The line of marks is skipped and the next one is tidied: outer blanks go, the three spaces
    // before 12 become one, and the tab before the exclamation mark disappears, which leaves
    // "Issue 12!".
    write_folder(shelf / "t2", issue_files("  ====\r   Issue   12\t! \r", {}));
    // An empty index still makes the folder an issue, only an untitled one.
    write_folder(shelf / "t3", {{"INDEX.DOC", {}}});
    write_folder(shelf / "t4", {{"index.doc", bytes_of("Lower case\r")}});
    // The file services find no INDEX.DOC by a name with trailing blanks.
    write_folder(shelf / "t5", {{"INDEX.DOC  ", bytes_of("Blanks\r")}});
}

// Each expected string is the complete listing, so what a scene wants passed over is tested by its
// absence. The names also become the test names, so they must be unique and hold only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Shelf, ShelfWalk,
    ::testing::Values(
        Scene{"NestedFolders", nested_folders,
              "1984/issue2.dsk\tIssue 2\n1984/issue10\tIssue 10\na/b/c/d/e/f/g/h\tEight deep\n"},
        Scene{"ArchivesInArchives", archives_in_archives,
              "1985/Issue 3.zip\tIssue 3\nclub.zip/B.DMK\tIssue B\n"
              "club.zip/deep/d2.zip/d3.zip/E.DSK\tThree archives deep\n"
              "club.zip/deep/d2.zip/D.DSK\tTwo archives deep\nclub.zip/inner.zip\tInner\n"
              "club.zip/issue7\tIssue 7\nclub.zip/issue8\tIssue 8\none.zip\tOnly image\n"},
        Scene{"Links", links, "link.dsk\tLinked\talso: real/a.dsk\n"},
        Scene{"HiddenEntries", hidden_entries,
              "mixed.zip/also\tAlso\nmixed.zip/seen\tSeen\nmixed.zip/z.dsk\tShown image member\n"},
        Scene{"CopiesAcrossForms", copies_across_forms,
              "disk4.dsk\tIssue 4\talso: dmk4.dmk, folder4, zip4.zip\nfive-a\tIssue 5\talso: "
              "five-b.zip\nother4\tIssue 4\n"},
        Scene{"NoIssueFiles", no_issue_files, "the one\tThe one\n"},
        Scene{"DamagedFiles", damaged_files,
              "archive.zip/G.DSK\tG\ngood\tGood\nproblem: archive.zip/bad.zip\n"
              "problem: climbing.zip\nproblem: cut.zip\n"},
        Scene{"Bounded", bounded, "a1.dsk\ta1.dsk\na2.dsk\ta2.dsk\ncut short\n",
              ShelfBounds{8, 3, 2, std::uint64_t{1} << 30}},
        Scene{"BoundedByBytes", bounded, "a1.dsk\ta1.dsk\ncut short\n",
              ShelfBounds{8, 3, 100, 100'000}},
        Scene{"Titles", titles, "t1\t(untitled)\nt2\tIssue 12!\nt3\t(untitled)\nt4\tLower case\n"}),
    [](const auto& scene) { return std::string(scene.param.what); });

TEST(ShelfPaths, AFolderOrArchiveThatIsOneIssueStaysOneIssue) {
    const TempDirectory dir;
    write_folder(dir.path() / "issue", simple_issue("One"));
    write_bytes(dir.path() / "one.zip", zip_of(in_folder("ONE", simple_issue("One"))));
    write_bytes(dir.path() / "one.dsk", jv1_image(simple_issue("One")));
    write_folder(dir.path() / "nothing", {{"A.TXT", bytes_of("a")}});
    // The last path holds no index, yet it too opens as an issue and not as an empty shelf.
    for (const char* path : {"issue", "one.zip", "one.dsk", "nothing"}) {
        const OpenedPath opened = open_path((dir.path() / path).string());
        EXPECT_TRUE(opened.issue && !opened.shelf) << path;
    }
}

TEST(ShelfPaths, AnArchiveOfSeveralIssueFoldersIsAShelfAndPathsRunThroughIt) {
    const TempDirectory dir;
    Files members = in_folder("a", simple_issue("A"));
    for (auto& file : in_folder("b", simple_issue("B"))) members.push_back(file);
    members.push_back({"c/inner.zip", zip_of({{"C.DSK", jv1_image(simple_issue("C"))}})});
    write_bytes(dir.path() / "club.zip", zip_of(members));
    const std::string club = (dir.path() / "club.zip").string();
    const OpenedPath opened = open_path(club);
    ASSERT_TRUE(opened.shelf);
    // Places are relative to the path that was opened, so they begin with a, not with club.zip/a.
    EXPECT_EQ(listing(*opened.shelf), "a\tA\nb\tB\nc/inner.zip\tC\n");
    EXPECT_TRUE(open_path(club + "/c/inner.zip").issue);
    EXPECT_TRUE(open_path(club + "/a").issue);
    // The folder c is no issue itself but has one beneath it, so it opens as a shelf, while
    // c/inner.zip with its single image opens as an issue.
    EXPECT_TRUE(open_path(club + "/c").shelf);
    // A path to several issues is refused where exactly one is asked for. The lines below cover a
    // member that isn't there, a path that goes on through a file as if it were a folder, and a
    // folder missing on the disk.
    EXPECT_THROW(open_one_issue(club), SourceError);
    EXPECT_THROW(open_path(club + "/missing"), SourceError);
    EXPECT_THROW(open_path(club + "/a/INDEX.DOC/x"), SourceError);
    EXPECT_THROW(open_path((dir.path() / "nowhere/x").string()), SourceError);
}

// A disk that lost a directory sector or the tracks past its image's end is still an issue of the
// shelf, and what it lost is named at its place in the words a listing of the disk alone uses,
// on a shelf that is a folder and on one that is an archive.
TEST(ShelfPaths, ADamagedDiskIsListedAndWhatItLostIsNamed) {
    Files files = simple_issue("Damaged");
    // Entries of BOOT/SYS, DIR/SYS, INDEX.DOC, NEWS.TXT and F0 fill directory sector 2; F1 to F5
    // are in sector 3.
    for (int k = 0; k < 6; ++k) files.push_back({"F" + std::to_string(k) + ".TXT", bytes_of("f")});
    const disk::SectorMap disk = disk_of(files, disk::Dos::kTrsdos23, disk::Density::kSingle);
    const Bytes lost_sector = disk::write_dmk(disk::testing::changed_copy(
        disk, [](int cylinder, int, disk::Sector& sector, std::vector<std::uint8_t>&) {
            // An error already on a sector is kept, and only sector 3 of cylinder 17 gains one.
            // Sector 2 with the entry of INDEX.DOC stays readable, so the title is still found.
            sector.crc_error = sector.crc_error || (cylinder == 17 && sector.number == 3);
            return true;
        }));
    const Bytes whole = disk::write_dmk(disk);
    const Bytes cut(whole.begin(), whole.end() - 1000);
    struct Case {
        const char* what;
        Bytes image;
    };
    for (const Case& each : {Case{"a directory sector with a bad CRC", lost_sector},
                             Case{"an image cut short in its last track", cut}}) {
        SCOPED_TRACE(each.what);
        const TempDirectory dir;
        write_bytes(dir.path() / "shelf/a.dmk", each.image);
        write_bytes(dir.path() / "shelf/b.dsk", jv1_image(simple_issue("Sound")));
        write_bytes(dir.path() / "club.zip",
                    zip_of({{"a.dmk", each.image}, {"b.dsk", jv1_image(simple_issue("Sound"))}}));
        // The disk opened alone supplies the reference text, which each shelf's problem must
        // repeat word for word.
        const std::vector<std::string> damage =
            open_one_issue((dir.path() / "shelf/a.dmk").string())->damage();
        ASSERT_EQ(damage.size(), 1u);
        for (const char* shelf_path : {"shelf", "club.zip"}) {
            SCOPED_TRACE(shelf_path);
            const OpenedPath opened = open_path((dir.path() / shelf_path).string());
            ASSERT_TRUE(opened.shelf);
            // The damaged disk appears twice, as an issue and as a problem. The same string serves
            // folder and archive because both places are relative to what was opened.
            EXPECT_EQ(listing(*opened.shelf), "a.dmk\tDamaged\nb.dsk\tSound\nproblem: a.dmk\n");
            ASSERT_EQ(opened.shelf->problems().size(), 1u);
            EXPECT_EQ(opened.shelf->problems()[0].what, damage[0]);
        }
    }
}

}  // namespace
}  // namespace vortlen
