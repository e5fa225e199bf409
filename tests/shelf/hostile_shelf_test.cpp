// A shelf filled by a hostile party: bombs beside good issues, each file within its budget and
// the run within its own, the cost counted as the files are read.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <string>

#include "shelf/folder_walk.h"
#include "shelf/members_open.h"
#include "shelf/shelf_fixtures.h"
#include "shelf/shelf_open.h"
#include "source/archive/zip_bytes.h"
#include "source/source_error.h"
#include "support/test_support.h"

namespace vortlen {
namespace {

namespace fs = std::filesystem;

// PLACE<TAB>TITLE a line each, then "problem: PLACE: what" a line each, then "cut short".
std::string listing(const WalkOutcome& walk) {
    std::string text;
    for (const WalkedIssue& issue : walk.issues) text += issue.place + "\t" + issue.scan.title + "\n";
    for (const ShelfProblem& problem : walk.problems) {
        text += "problem: " + problem.place + ": " + problem.what + "\n";
    }
    if (walk.cut_short) text += "cut short\n";
    return text;
}

// A member of `count` zero bytes, deflated by hand: a few bytes stand for many.
tools::ZipMember zeros(const std::string& name, std::uint64_t count) {
    return {name,
            {},
            tools::ZipMethod::kDeflated,
            tools::zip_deflated_zeros(count),
            static_cast<std::uint32_t>(count),
            tools::zip_crc_of_zeros(count)};
}

// An archive holding `wide` archives, `levels` times over (archives levels + 1 deep), each
// innermost holding `wide` members of `each` zero bytes: it expands to wide^(levels + 1) * each
// bytes and more.
Bytes nested_bomb(int levels, int wide, std::uint64_t each) {
    std::vector<tools::ZipMember> members;
    for (int k = 0; k < wide; ++k) members.push_back(zeros("Z" + std::to_string(k), each));
    Bytes archive = tools::write_zip(members);
    for (int level = 0; level < levels; ++level) {
        std::vector<tools::ZipMember> outer;
        for (int k = 0; k < wide; ++k) outer.push_back({"L" + std::to_string(k) + ".zip", archive});
        archive = tools::write_zip(outer);
    }
    return archive;
}

// `inner` archives of `each` empty members each, in one archive.
Bytes member_count_bomb(int inner, int each) {
    std::vector<tools::ZipMember> members;
    for (int k = 0; k < each; ++k) members.push_back({"E" + std::to_string(k), {}});
    const Bytes one = tools::write_zip(members);
    std::vector<tools::ZipMember> outer;
    for (int k = 0; k < inner; ++k) outer.push_back({"M" + std::to_string(k) + ".zip", one});
    return tools::write_zip(outer);
}

// `inner` archives of `each` entries that are no files, folders and links by turns, in one
// archive.
Bytes folder_count_bomb(int inner, int each) {
    std::vector<tools::ZipMember> entries;
    for (int k = 0; k < each; ++k) {
        tools::ZipMember entry{"D" + std::to_string(k) + (k % 2 == 0 ? "/" : ""), {}};
        if (k % 2 == 1) {
            entry.bytes = bytes_of("D0");
            entry.made_by = 3 << 8 | 20;  // Unix, its mode in the high half of the attributes
            entry.external_attributes = 0120777u << 16;  // a symbolic link
        }
        entries.push_back(entry);
    }
    const Bytes one = tools::write_zip(entries);
    std::vector<tools::ZipMember> outer;
    for (int k = 0; k < inner; ++k) outer.push_back({"F" + std::to_string(k) + ".zip", one});
    return tools::write_zip(outer);
}

// An archive of `size` bytes whose end record says that its central directory is all of them.
Bytes directory_claim(std::size_t size) {
    Bytes archive(size + 22);
    const std::string local = "PK\3\4";
    std::copy(local.begin(), local.end(), archive.begin());
    const std::uint8_t end[22] = {'P', 'K', 5, 6, 0, 0, 0, 0, 1, 0, 1, 0,
                                  static_cast<std::uint8_t>(size),
                                  static_cast<std::uint8_t>(size >> 8),
                                  static_cast<std::uint8_t>(size >> 16),
                                  static_cast<std::uint8_t>(size >> 24)};
    std::copy(std::begin(end), std::end(end), archive.begin() + static_cast<std::ptrdiff_t>(size));
    return archive;
}

constexpr std::uint64_t kKiB = 1024;

struct Bomb {
    const char* what;
    std::function<Bytes()> make;
    ShelfBounds bounds;
    const char* problem;
};

void PrintTo(const Bomb& bomb, std::ostream* out) { *out << bomb.what; }

ShelfBounds file_budget(std::uint64_t bytes, std::uint64_t members) {
    ShelfBounds bounds;
    bounds.max_file_bytes = bytes;
    bounds.max_file_members = members;
    return bounds;
}

class Bombs : public ::testing::TestWithParam<Bomb> {};

// The bomb is named and passed over, costing no more than its budget; the issues before and
// after it are found, on a folder and on an archive that is a shelf alike.
TEST_P(Bombs, CostAtMostTheirBudgetAndHideNothing) {
    const Bomb& bomb = GetParam();
    const Bytes bytes = bomb.make();
    const std::string expected = "a-good\tA\nz-good.dsk\tZ\nproblem: m-bomb.zip: " +
                                 std::string(bomb.problem) + "\n";
    const std::uint64_t most_bytes = bomb.bounds.max_file_bytes;
    const std::uint64_t most_members = bomb.bounds.max_file_members;

    const TempDirectory dir;
    const fs::path shelf = dir.path() / "shelf";
    write_folder(shelf / "a-good", simple_issue("A"));
    write_bytes(shelf / "m-bomb.zip", bytes);
    write_bytes(shelf / "z-good.dsk", jv1_image(simple_issue("Z")));
    const WalkOutcome walk = walk_folder(shelf.string(), bomb.bounds, nullptr);
    EXPECT_EQ(listing(walk), expected);
    // The folder's three files and their sizes, then what the bomb expanded to.
    const std::uint64_t sizes = fs::file_size(shelf / "m-bomb.zip") +
                                fs::file_size(shelf / "z-good.dsk");
    EXPECT_LE(walk.files_read, 3 + most_members);
    EXPECT_LE(walk.bytes_read, sizes + most_bytes);

    // The same members held in memory, as the page holds a folder it was given.
    Files held = in_folder("a-good", simple_issue("A"));
    held.push_back({"m-bomb.zip", bytes});
    held.push_back({"z-good.dsk", jv1_image(simple_issue("Z"))});
    const ArchiveReading page{looks_like_zip, read_zip_bytes};
    const WalkOutcome in_memory = walk_members(held, bomb.bounds, nullptr, page, 0);
    EXPECT_EQ(listing(in_memory), expected);
    EXPECT_LE(in_memory.files_read, held.size() + most_members);
    EXPECT_LE(in_memory.bytes_read, bytes.size() + held.back().bytes.size() + 1024 + most_bytes);
}

INSTANTIATE_TEST_SUITE_P(
    Shelf, Bombs,
    ::testing::Values(
        // 4^3 members of 1 MiB, three archives deep: 64 MiB from a few kilobytes.
        Bomb{"NestedBomb", [] { return nested_bomb(2, 4, 1024 * kKiB); },
             file_budget(2048 * kKiB, kMaxFileMembers), "expands beyond 2 MiB"},
        Bomb{"MemberCountBomb", [] { return member_count_bomb(16, 400); },
             file_budget(kMaxFileExpandedBytes, 1000), "expands beyond 1000 members"},
        // Folders and links are members too, though no file comes of them.
        Bomb{"FolderCountBomb", [] { return folder_count_bomb(16, 400); },
             file_budget(kMaxFileExpandedBytes, 1000), "expands beyond 1000 members"},
        // The directory is held while the archive is read: charged before it is read.
        Bomb{"DirectoryClaim", [] { return directory_claim(5 * 1024 * kKiB); },
             file_budget(4 * 1024 * kKiB, kMaxFileMembers), "expands beyond 4 MiB"}),
    [](const auto& bomb) { return std::string(bomb.param.what); });

// Members of nothing but zero bytes that the recognition takes for disk images are named for what
// they are: one alone in a line of its own, several of one file found on the shelf in one line,
// walked in a folder or held in memory alike.
TEST(ZeroFilledMembers, AreNamedForWhatTheyAreOnceAFile) {
    const std::uint64_t size = 800'000;  // a JV3 image's headers and data, by its zeros
    const Files several = {{"A.DSK", Bytes(size, 0)}, {"sub/B.DSK", Bytes(size, 0)},
                           {"C.DSK", Bytes(size, 0)}};
    const Files one = {{"sub/B.DSK", Bytes(size, 0)}, {"README.TXT", bytes_of("hello")}};
    const std::string expected =
        "a-good\tA\nproblem: one.zip/sub/B.DSK: zero-filled: all 800000 bytes are 0, no disk "
        "image\nproblem: several.zip: 3 members are zero-filled, no disk images (A.DSK and 2 "
        "more)\n";
    const TempDirectory dir;
    const fs::path shelf = dir.path() / "shelf";
    write_folder(shelf / "a-good", simple_issue("A"));
    write_bytes(shelf / "several.zip", zip_of(several));
    write_bytes(shelf / "one.zip", zip_of(one));
    EXPECT_EQ(listing(walk_folder(shelf.string(), {}, nullptr)), expected);
    Files held = in_folder("a-good", simple_issue("A"));
    held.push_back({"several.zip", zip_of(several)});
    held.push_back({"one.zip", zip_of(one)});
    const ArchiveReading page{looks_like_zip, read_zip_bytes};
    EXPECT_EQ(listing(walk_members(held, {}, nullptr, page, 0)), expected);
}

// A short archive is read into memory whole before its members come out: that copy is charged
// as it is made, so that an archive of 3 MiB stored holds 6 MiB, beyond a budget of 4 MiB.
TEST(ArchiveCopies, AreChargedAsTheyAreMade) {
    const TempDirectory dir;
    const fs::path shelf = dir.path() / "shelf";
    write_folder(shelf / "a-good", simple_issue("A"));
    Files issue = simple_issue("Stored");
    issue.push_back({"LONG.TXT", Bytes(3 * 1024 * kKiB, 'x')});
    std::vector<tools::ZipMember> members;
    for (const auto& [name, bytes] : issue) members.push_back({name, bytes, tools::ZipMethod::kStored});
    write_bytes(shelf / "stored.zip", tools::write_zip(members));
    EXPECT_EQ(listing(walk_folder(shelf.string(), file_budget(4 * 1024 * kKiB, 100), nullptr)),
              "a-good\tA\nproblem: stored.zip: expands beyond 4 MiB\n");
    EXPECT_EQ(listing(walk_folder(shelf.string(), file_budget(7 * 1024 * kKiB, 100), nullptr)),
              "a-good\tA\nstored.zip\tStored\n");
}

// Where the run's overall bound is reached by what the archives hold, the shelf is cut at the
// same file on every run, whichever of the workers finished first, and says so.
TEST(RunBound, CutsTheShelfAtTheSameFileEveryTime) {
    const TempDirectory dir;
    const fs::path shelf = dir.path() / "shelf";
    for (int k = 0; k < 24; ++k) {
        // Archives of many members each, so that the members reach the bound.
        Files issue = simple_issue("Z" + std::to_string(k));
        for (int m = 0; m < 20; ++m) issue.push_back({"M" + std::to_string(m) + ".TXT", {}});
        write_bytes(shelf / ("z" + std::to_string(100 + k) + ".zip"), zip_of(issue));
    }
    ShelfBounds bounds;
    bounds.max_files = 24 + 10 * 22;  // the files, and the members of ten archives
    const std::string first = listing(walk_folder(shelf.string(), bounds, nullptr));
    EXPECT_TRUE(first.ends_with("z109.zip\tZ9\ncut short\n")) << first;
    for (int run = 0; run < 20; ++run) {
        EXPECT_EQ(listing(walk_folder(shelf.string(), bounds, nullptr)), first);
    }
}

// A folder or an archive whose walk found only files that cannot be read is a shelf of no issue
// with its problems; one where the walk found nothing at all is the one issue it is.
TEST(EmptyShelf, IsAShelfWhenAnythingWasLookedAt) {
    const TempDirectory dir;
    Bytes cut = zip_of(simple_issue("Cut"));
    cut.resize(40);
    write_bytes(dir.path() / "damaged/cut.zip", cut);
    write_bytes(dir.path() / "damaged.zip", zip_of({{"a/cut.zip", cut}, {"b/cut.zip", cut}}));
    write_folder(dir.path() / "nothing", {{"A.TXT", bytes_of("a")}});
    for (const char* path : {"damaged", "damaged.zip"}) {
        const OpenedPath opened = open_path((dir.path() / path).string());
        ASSERT_TRUE(opened.shelf) << path;
        EXPECT_TRUE(opened.shelf->issues().empty()) << path;
        EXPECT_FALSE(opened.shelf->problems().empty()) << path;
    }
    EXPECT_TRUE(open_path((dir.path() / "nothing").string()).issue);
}

// A file far larger than any file of an issue (a sparse file of gigabytes) is never held: the
// article an index names is named as a problem beside its issue, an index is its issue's
// problem, searched or listed.
TEST(LargeFiles, AreNamedAndNeverHeld) {
    const TempDirectory dir;
    const fs::path shelf = dir.path() / "shelf";
    write_folder(shelf / "article", simple_issue("Article"));
    fs::resize_file(shelf / "article/NEWS.TXT", std::uint64_t{2} << 30);
    write_folder(shelf / "index", simple_issue("Index"));
    fs::resize_file(shelf / "index/INDEX.DOC", (std::uint64_t{64} << 20) + 1);
    const std::string expected =
        "article\tArticle\nproblem: article: larger than 64 MiB: NEWS.TXT\n"
        "problem: index: larger than 64 MiB: INDEX.DOC\n";
    EXPECT_EQ(listing(walk_folder(shelf.string(), {}, nullptr)), expected);
    const TextQuery query("swap");
    WalkSearch search;
    search.query = &query;
    const WalkOutcome searched = walk_folder(shelf.string(), {}, &search);
    ASSERT_EQ(searched.issues.size(), 1u);
    EXPECT_EQ(searched.issues.front().scan.unreadable,
              std::vector<std::string>{"larger than 64 MiB: NEWS.TXT"});
}

// The files a folder issue's index names are charged as they are read, each within the bound of
// a file and all of them within the budget of one file found on the shelf: an index naming many
// large sparse files costs no more than that, listed or searched, and the issue beside it is read.
TEST(LargeFiles, ThatAnIndexNamesAreReadWithinTheBudgetOfAFile) {
    const TempDirectory dir;
    const fs::path shelf = dir.path() / "shelf";
    write_folder(shelf / "a-good", simple_issue("Good"));
    std::vector<std::pair<std::string, std::string>> articles;
    for (int k = 0; k < 8; ++k) articles.push_back({"A" + std::to_string(k) + ".TXT", "swap\r"});
    write_folder(shelf / "many", issue_files("Many", articles));
    for (int k = 0; k < 8; ++k)
        fs::resize_file(shelf / "many" / ("A" + std::to_string(k) + ".TXT"), 512 * kKiB);
    const ShelfBounds bounds = file_budget(2048 * kKiB, kMaxFileMembers);
    const std::string expected = "a-good\tGood\nproblem: many: the files its index names come to more than 2 MiB\n";
    EXPECT_EQ(listing(walk_folder(shelf.string(), bounds, nullptr)), expected);
    const TextQuery query("swap");
    WalkSearch search;
    search.query = &query;
    EXPECT_EQ(listing(walk_folder(shelf.string(), bounds, &search)), expected);
    EXPECT_EQ(listing(walk_folder(shelf.string(), file_budget(8192 * kKiB, kMaxFileMembers), nullptr)),
              "a-good\tGood\nmany\tMany\n");
}

// What is swapped in for a place the walk found, and which place.
struct Swap {
    const char* what;
    const char* place;
    std::function<void(const fs::path& shelf)> swap;
};

void PrintTo(const Swap& swap, std::ostream* out) { *out << swap.what; }

// The shelf: a good issue, a folder issue, a disk image, one inside a folder; beside it, outside
// the shelf, a folder and an image that hold issues of their own.
void make_swap_shelf(const fs::path& shelf) {
    write_folder(shelf / "a-good", simple_issue("Good"));
    write_folder(shelf / "b-folder", simple_issue("Folder"));
    write_bytes(shelf / "c-image.dsk", jv1_image(simple_issue("Image")));
    write_bytes(shelf / "d-sub/e-image.dsk", jv1_image(simple_issue("Sub")));
    write_folder(shelf.parent_path() / "outside", simple_issue("Outside"));
    write_bytes(shelf.parent_path() / "outside/e-image.dsk", jv1_image(simple_issue("Outside")));
    write_bytes(shelf.parent_path() / "outside.dsk", jv1_image(simple_issue("Outside")));
}

void replace_with_link(const fs::path& place, const fs::path& target) {
    fs::remove_all(place);
    fs::create_symlink(target, place);
}

class Swaps : public ::testing::TestWithParam<Swap> {};

// A place swapped between the walk and the opening, by the workers or from the screens, is a
// place that changed: never followed out of the shelf, never a device opened.
TEST_P(Swaps, AreRefusedAsChanged) {
    const Swap& swap = GetParam();
    const TempDirectory dir;
    const fs::path shelf = dir.path() / "shelf";
    make_swap_shelf(shelf);
    between_walk_and_opening([&](const std::string& place) {
        if (place == swap.place) swap.swap(shelf);
    });
    const WalkOutcome walk = walk_folder(shelf.string(), {}, nullptr);
    between_walk_and_opening({});
    const std::string text = listing(walk);
    EXPECT_NE(text.find("problem: " + std::string(swap.place) + ": " + kPlaceChanged + "\n"),
              std::string::npos)
        << text;
    EXPECT_EQ(text.find("Outside"), std::string::npos) << text;
    EXPECT_NE(text.find("a-good\tGood\n"), std::string::npos) << text;

    // The same swap once the shelf is open, before its issue is opened from the screens.
    const TempDirectory again;
    const fs::path second = again.path() / "shelf";
    make_swap_shelf(second);
    const OpenedPath opened = open_path(second.string());
    ASSERT_TRUE(opened.shelf);
    const std::vector<ShelfIssue>& issues = opened.shelf->issues();
    const auto at = std::find_if(issues.begin(), issues.end(),
                                 [&](const ShelfIssue& issue) { return issue.place == swap.place; });
    ASSERT_NE(at, issues.end());
    swap.swap(second);
    try {
        opened.shelf->open_issue(static_cast<std::size_t>(at - issues.begin()));
        ADD_FAILURE() << "opened";
    } catch (const SourceError& error) {
        EXPECT_STREQ(error.what(), kPlaceChanged);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Shelf, Swaps,
    ::testing::Values(
        Swap{"FolderForLinkOutside", "b-folder",
             [](const fs::path& shelf) {
                 replace_with_link(shelf / "b-folder", shelf.parent_path() / "outside");
             }},
        Swap{"FolderForFile", "b-folder",
             [](const fs::path& shelf) {
                 fs::remove_all(shelf / "b-folder");
                 write_bytes(shelf / "b-folder", jv1_image(simple_issue("Outside")));
             }},
        Swap{"FileForLinkOutside", "c-image.dsk",
             [](const fs::path& shelf) {
                 replace_with_link(shelf / "c-image.dsk", shelf.parent_path() / "outside.dsk");
             }},
        Swap{"FileForFifo", "c-image.dsk",
             [](const fs::path& shelf) {
                 fs::remove(shelf / "c-image.dsk");
                 ASSERT_EQ(mkfifo((shelf / "c-image.dsk").c_str(), 0600), 0);
             }},
        Swap{"FileForFolder", "c-image.dsk",
             [](const fs::path& shelf) {
                 fs::remove(shelf / "c-image.dsk");
                 write_folder(shelf / "c-image.dsk", simple_issue("Outside"));
             }},
        Swap{"FolderOnTheWayForLink", "d-sub/e-image.dsk",
             [](const fs::path& shelf) {
                 replace_with_link(shelf / "d-sub", shelf.parent_path() / "outside");
             }}),
    [](const auto& swap) { return std::string(swap.param.what); });

// A place longer than the kernel takes as a path (folders on the way, folders inside an
// archive, an archive inside that) is listed and opens again.
TEST(LongPlaces, OpenFromTheScreens) {
    const TempDirectory dir;
    fs::path folder = dir.path() / "shelf";
    for (char c = 'a'; c < 'i'; ++c) folder /= std::string(250, c);
    std::string inside;
    for (char c = 'A'; c < 'I'; ++c) inside += std::string(250, c) + "/";
    const Bytes inner = zip_of({{std::string(250, 'Y') + "/I.DSK", jv1_image(simple_issue("Far"))},
                                {"J.DSK", jv1_image(simple_issue("Near"))}});
    write_bytes(folder / "outer.zip", zip_of({{inside + "inner.zip", inner}, {"N.TXT", {}}}));
    const OpenedPath opened = open_path((dir.path() / "shelf").string());
    ASSERT_TRUE(opened.shelf);
    ASSERT_EQ(opened.shelf->issues().size(), 2u);
    EXPECT_GT(opened.shelf->issues().back().place.size(), 4096u);
    for (std::size_t k = 0; k < 2; ++k) EXPECT_TRUE(holds_index(*opened.shelf->open_issue(k)));
}

// `made` moved beneath `levels` folders of 250-byte names made a step at a time beneath `base`, so
// that its path is longer than the kernel takes whole; its path.
std::string moved_deep(const fs::path& base, int levels, const fs::path& made) {
    int here = ::open(base.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    std::string path = base.string();
    for (int k = 0; k < levels; ++k) {
        const std::string name(250, static_cast<char>('a' + k));
        EXPECT_EQ(::mkdirat(here, name.c_str(), 0700), 0);
        const int next = ::openat(here, name.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
        ::close(here);
        here = next;
        path += "/" + name;
    }
    EXPECT_EQ(::renameat(AT_FDCWD, made.c_str(), here, made.filename().c_str()), 0);
    ::close(here);
    return path + "/" + made.filename().string();
}

// A PATH of any length opens as a shorter one does: a shelf, an issue's folder, an archive, a
// path through an archive, and the places of the shelf again from its screens.
TEST(LongPaths, OpenAsShorterOnesDo) {
    const TempDirectory dir;
    write_folder(dir.path() / "shelf/issue", simple_issue("Folder"));
    write_bytes(dir.path() / "shelf/club.zip", zip_of({{"B.DSK", jv1_image(simple_issue("B"))},
                                                       {"C.DSK", jv1_image(simple_issue("C"))}}));
    const std::string shelf = moved_deep(dir.path(), 20, dir.path() / "shelf");
    ASSERT_GT(shelf.size(), 5000u);
    const OpenedPath opened = open_path(shelf);
    ASSERT_TRUE(opened.shelf);
    ASSERT_EQ(opened.shelf->issues().size(), 3u);
    for (std::size_t k = 0; k < 3; ++k) EXPECT_TRUE(holds_index(*opened.shelf->open_issue(k)));
    for (const char* place : {"issue", "club.zip/C.DSK", "club.zip//./B.DSK"}) {
        SCOPED_TRACE(place);
        EXPECT_TRUE(holds_index(*open_one_issue(shelf + "/" + place)));
    }
    const OpenedPath archive = open_path(shelf + "/club.zip");
    ASSERT_TRUE(archive.shelf);
    EXPECT_EQ(archive.shelf->issues().size(), 2u);
    try {
        open_path(shelf + "/missing");
        ADD_FAILURE() << "opened";
    } catch (const SourceError& error) {
        EXPECT_STREQ(error.what(), "no such file or directory");
    }
}

// Inside a folder issue on a shelf a name starting with "." is not there, as inside an archive;
// the same folder opened alone is the issue it always was.
TEST(HiddenNames, AreNotThereInAFolderIssueOnAShelf) {
    const TempDirectory dir;
    const fs::path shelf = dir.path() / "shelf";
    const Files issue = issue_files("Hidden", {{"NEWS.TXT", "news\r"}, {".SEC.TXT", "secret\r"}});
    write_folder(shelf / "folder", issue);
    write_bytes(shelf / "archive.zip", zip_of(issue));
    const TextQuery query("secret");
    WalkSearch search;
    search.query = &query;
    const WalkOutcome walk = walk_folder(shelf.string(), {}, &search);
    ASSERT_EQ(walk.issues.size(), 2u);
    for (const WalkedIssue& walked : walk.issues) EXPECT_EQ(walked.found.size(), 0u) << walked.place;
    const OpenedPath opened = open_path(shelf.string());
    ASSERT_TRUE(opened.shelf);
    for (std::size_t k = 0; k < opened.shelf->issues().size(); ++k) {
        EXPECT_EQ(opened.shelf->open_issue(k)->names(0),
                  (std::vector<std::string>{"INDEX.DOC", "NEWS.TXT"}))
            << opened.shelf->issues()[k].place;
    }
    const OpenedPath alone = open_path((shelf / "folder").string());
    ASSERT_TRUE(alone.issue);
    EXPECT_EQ(alone.issue->names(0).size(), 3u);
}

// A path through an archive takes "." and empty steps as a folder's path does.
TEST(PathsThroughArchives, TakeDotAndEmptySteps) {
    const TempDirectory dir;
    write_folder(dir.path() / "club/sub", {{"A.TXT", bytes_of("a")}});
    write_bytes(dir.path() / "club/B.DSK", jv1_image(simple_issue("B")));
    write_bytes(dir.path() / "club.zip", zip_of({{"sub/B.DSK", jv1_image(simple_issue("B"))},
                                                 {"C.DSK", jv1_image(simple_issue("C"))}}));
    for (const char* path : {"club/./B.DSK", "club//B.DSK", "club.zip/./sub/B.DSK",
                             "club.zip//sub/B.DSK", "club.zip/sub/./B.DSK", "club.zip/sub//B.DSK",
                             "club.zip/sub/B.DSK/"}) {
        SCOPED_TRACE(path);
        const std::shared_ptr<const IssueSource> issue =
            open_one_issue((dir.path() / path).string());
        EXPECT_TRUE(holds_index(*issue));
    }
}

}  // namespace
}  // namespace vortlen
