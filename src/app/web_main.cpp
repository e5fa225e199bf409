// vortlen in a web page: the entry points the page script calls. The page owns everything a
// user sees around the screen (the start page, the error report, the copy control); the program
// reads the issue or the shelf the page hands it, on the web host.
#include <emscripten.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "app/bookshelf/shelf_bookshelf.h"
#include "console/bitmap.h"
#include "console/console.h"
#include "host/cells/cells.h"
#include "host/scale/crisp_scale.h"
#include "host/web/web_host.h"
#include "host/web/web_keys.h"
#include "reader/address_drive.h"
#include "reader/reader.h"
#include "reader/shelf_screen.h"
#include "shelf/members_open.h"
#include "shelf/natural_order.h"
#include "shelf/problem_report.h"
#include "source/archive/held_archive.h"
#include "source/archive/lha_data.h"
#include "source/archive/member_rules.h"
#include "source/archive/zip_bytes.h"
#include "source/archive/zip_directory.h"
#include "source/disk/disk_image.h"
#include "source/issue_members.h"
#include "source/memory_source.h"
#include "source/read_budget.h"
#include "source/source_error.h"
#include "source/source_limits.h"

// `count` bytes of the ZIP archive the page lends the program (Module.heldArchive) from
// `offset` into `into`; returns how many (fewer at its end).
// clang-format off
EM_JS(int, page_read_archive, (std::uint8_t* into, double offset, int count), {
    const piece = Module.heldArchive.subarray(offset, offset + count);
    HEAPU8.set(piece, into);
    return piece.length;
});
// clang-format on

namespace {

// The files as the page gives them, paths inside the issue with "/".
std::vector<vortlen::MemoryIssueSource::File> files_of(const char* const* names,
                                                       const std::uint8_t* const* data,
                                                       const std::uint32_t* sizes, int count) {
    std::vector<vortlen::MemoryIssueSource::File> files;
    for (int i = 0; i < count; ++i) {
        files.push_back({names[i], std::vector<std::uint8_t>(data[i], data[i] + sizes[i])});
    }
    return files;
}

// The archives the page finds among the files it was given: ZIP and LHA, read by the program
// itself.
const vortlen::ArchiveReading kPageArchives{vortlen::looks_like_held_archive,
                                            vortlen::read_held_archive};

// The address of the screen the page wants shown (its fragment; "" for the first screen),
// given by vortlen_open_address.
std::string wanted_address;

// Runs the program (`run`, on the host it is given) on the web host, driven to the address the
// page wants; when the page asks for another address, again from the start, driven there.
int run_at_wanted_address(const std::function<int(vortlen::Host&)>& run) {
    for (;;) {
        vortlen::WebHost host;
        vortlen::AddressDrive drive(host, vortlen::read_address(wanted_address));
        try {
            return run(drive);
        } catch (const vortlen::AddressWanted&) {
        }
    }
}

// The files however the page gave them, one issue or a shelf as `open` finds them: run the
// reader or the shelf on them until it ends.
int run_files(const std::function<vortlen::OpenedPath()>& open) {
    vortlen::OpenedPath opened;
    try {
        opened = open();
    } catch (const vortlen::SourceError& error) {
        std::fprintf(stderr, "vortlen: %s\n", error.what());
        return 1;
    }
    if (opened.issue) {
        return run_at_wanted_address([&](vortlen::Host& host) {
            return vortlen::run_program(host, *opened.issue, vortlen::run_reader, stderr);
        });
    }
    const vortlen::ShelfBookshelf shelf(opened.shelf);
    const int status = run_at_wanted_address([&](vortlen::Host& host) {
        return vortlen::run_program(
            host,
            [&](vortlen::Console& console) {
                // A results page shows while its search goes on, as in the terminal: the page
                // never waits for the program, which runs in a worker of its own.
                vortlen::run_shelf(console, shelf, {.results_while_searching = true});
            },
            stderr);
    });
    // The files that could not be read, named as the program names them when it ends.
    vortlen::report_problems(stderr, *opened.shelf);
    return status;
}

// The files of the ZIP archive the page gave last, read by the program's one ZIP reader; where
// it was read as a shelf held for the run, the members that could not be read (each held empty
// among the files) and why; the last refusal's words.
std::vector<vortlen::MemoryIssueSource::File> archive_files;
std::vector<vortlen::ShelfProblem> unread_members;
std::string refusal;

// Whether the program holds the ZIP archive of `entries` for the run as a shelf, unpacking a
// member only when what it lies in is read, so that a member that cannot be read is the problem
// of its place alone: every file stored or deflated and not encrypted, within the bounds of one
// archive by what the directory states, named as the member rules allow, more than one, and no
// one issue by the rule of a single archive. Else the archive is read whole, and a member that
// cannot be read refuses it.
bool held_as_a_shelf(const std::vector<vortlen::ZipEntry>& entries) {
    std::vector<vortlen::MemoryIssueSource::File> named;
    std::uint64_t total = 0;
    for (const vortlen::ZipEntry& entry : entries) {
        if (!entry.is_file) continue;
        total += entry.size;
        const bool readable = (entry.method == 0 || entry.method == 8) && (entry.flags & 1) == 0;
        if (!readable || entry.size > vortlen::kMaxArchiveMemberBytes ||
            total > vortlen::kMaxArchiveTotalBytes) {
            return false;
        }
        try {
            named.push_back({vortlen::checked_member_name(entry.name), {}});
        } catch (const vortlen::SourceError&) {
            return false;
        }
        if (named.back().name.empty()) return false;
    }
    if (named.size() < 2) return false;
    const vortlen::MembersIssue::Kind kind = vortlen::find_issue_in_members(named).kind;
    return kind == vortlen::MembersIssue::Kind::kSeveralFolders ||
           kind == vortlen::MembersIssue::Kind::kNone;
}

// The shelf of a ZIP archive held as the program holds it: a member that could not be read is
// the problem of the issue it lies in (which is then no issue of the shelf), or its own.
vortlen::OpenedPath open_held_shelf(std::vector<vortlen::MemoryIssueSource::File> members,
                                    std::vector<vortlen::ShelfProblem> unread) {
    auto held = std::make_shared<std::vector<vortlen::MemoryIssueSource::File>>(std::move(members));
    vortlen::PathOpening opening =
        vortlen::open_members(*held, vortlen::ShelfBounds{}, nullptr, kPageArchives);
    if (!opening.issue) {
        std::vector<vortlen::WalkedIssue>& issues = opening.walk.issues;
        std::vector<vortlen::ShelfProblem>& problems = opening.walk.problems;
        for (vortlen::ShelfProblem& problem : unread) {
            const auto lies_in = std::find_if(issues.begin(), issues.end(), [&](const auto& issue) {
                return problem.place.starts_with(issue.place + "/");
            });
            if (lies_in != issues.end()) {
                problem.place = lies_in->place;
                issues.erase(lies_in);
            }
            // The first member of an issue that cannot be read ends the reading of the issue.
            if (std::none_of(problems.begin(), problems.end(),
                             [&](const auto& known) { return known.place == problem.place; })) {
                problems.push_back(std::move(problem));
            }
        }
        std::sort(problems.begin(), problems.end(), [](const auto& a, const auto& b) {
            return vortlen::natural_less(a.place, b.place);
        });
    }
    return vortlen::opened_path(std::move(opening), "",
                                vortlen::places_within(held, kPageArchives));
}

}  // namespace

extern "C" {

// The bounds the page keeps to, as the program does.
EMSCRIPTEN_KEEPALIVE double vortlen_max_member_bytes() {
    return static_cast<double>(vortlen::kMaxArchiveMemberBytes);
}
EMSCRIPTEN_KEEPALIVE double vortlen_max_archive_bytes() {
    return static_cast<double>(vortlen::kMaxArchiveTotalBytes);
}
EMSCRIPTEN_KEEPALIVE double vortlen_max_image_bytes() {
    return static_cast<double>(vortlen::kMaxImageBytes);
}

// Whether the first bytes of a file (`head`, `size` of them) start a ZIP archive, by the
// program's record rules.
EMSCRIPTEN_KEEPALIVE int vortlen_looks_like_zip(const std::uint8_t* head, std::uint32_t size) {
    return vortlen::looks_like_zip(std::span(head, size)) ? 1 : 0;
}

// The same for an LHA archive.
EMSCRIPTEN_KEEPALIVE int vortlen_looks_like_lha(const std::uint8_t* head, std::uint32_t size) {
    return vortlen::looks_like_lha(std::span(head, size)) ? 1 : 0;
}

// Reads the ZIP archive of `size` bytes that the page lends as Module.heldArchive, by the
// program's own reader of its records and data (the same rules and words as the program's).
// Returns nullptr once its files are held for vortlen_run_members, or the refusal's words,
// valid until the next call.
EMSCRIPTEN_KEEPALIVE const char* vortlen_read_zip(double size) {
    archive_files.clear();
    unread_members.clear();
    const vortlen::ReadArchiveAt read_at = [](std::int64_t offset, std::size_t count) {
        std::vector<std::uint8_t> bytes(count);
        bytes.resize(static_cast<std::size_t>(
            page_read_archive(bytes.data(), static_cast<double>(offset), static_cast<int>(count))));
        return bytes;
    };
    try {
        // Read alone, the archive is bounded as a file found on a shelf is (what it expands to,
        // its members, its directory), and a budget it spends is what is wrong with it.
        vortlen::FileBudget directory;
        std::vector<vortlen::ZipEntry> entries =
            vortlen::read_zip_directory(read_at, static_cast<std::int64_t>(size), &directory);
        if (!held_as_a_shelf(entries)) {
            vortlen::FileBudget own;
            archive_files = vortlen::read_zip_at(read_at, static_cast<std::int64_t>(size), &own);
            return nullptr;
        }
        // In the order of their data, as the program reads them.
        std::sort(entries.begin(), entries.end(),
                  [](const auto& a, const auto& b) { return a.data_offset < b.data_offset; });
        for (const vortlen::ZipEntry& entry : entries) {
            if (!entry.is_file) continue;
            std::string name = vortlen::checked_member_name(entry.name);
            vortlen::MemberCollector member;
            try {
                vortlen::read_zip_entry(read_at, entry, name, member);
                archive_files.push_back(std::move(member.take().front()));
            } catch (const vortlen::SourceError& error) {
                unread_members.push_back({name, error.what()});
                archive_files.push_back({std::move(name), {}});
            }
        }
        return nullptr;
    } catch (const std::runtime_error& error) {  // SourceError, BudgetSpent
        archive_files.clear();
        unread_members.clear();
        refusal = error.what();
        return refusal.c_str();
    }
}

// Runs the reader or the shelf on the files of the ZIP archive read last, until it ends; returns
// the exit status.
EMSCRIPTEN_KEEPALIVE int vortlen_run_members() {
    if (unread_members.empty()) {
        return run_files(
            [] { return vortlen::open_held_members(std::move(archive_files), kPageArchives); });
    }
    return run_files(
        [] { return open_held_shelf(std::move(archive_files), std::move(unread_members)); });
}

// The key of a keydown event as encode_key() gives it, or -1: the browser's.
EMSCRIPTEN_KEEPALIVE int vortlen_key_of_event(const char* key, const char* code, int modifiers) {
    const std::optional<vortlen::Key> pc_key = vortlen::key_from_keydown(key, code, modifiers);
    return pc_key ? vortlen::encode_key(*pc_key) : -1;
}

// The text of a screen (`bits`: a bitmap's bytes, as the page's canvas holds them), as the text
// of a screen a reader waits on is given to the page; for the test interface, which reads the
// canvas at any moment. Valid until the next call.
EMSCRIPTEN_KEEPALIVE const char* vortlen_screen_text(const std::uint8_t* bits) {
    static std::string text;
    vortlen::Bitmap screen;
    std::copy(bits, bits + screen.bytes.size(), screen.bytes.begin());
    text = vortlen::screen_text(screen);
    return text.c_str();
}

// The crisp scale for an area of screen pixels: x * 256 + y.
EMSCRIPTEN_KEEPALIVE int vortlen_scale(int width_px, int height_px) {
    const vortlen::Scale scale = vortlen::choose_scale(vortlen::PixelSize{width_px, height_px});
    return scale.x * 256 + scale.y;
}

// Runs the reader or the shelf on the files of a folder (names in UTF-8, paths within it with
// "/"), until it ends; returns the exit status. The buffers are the caller's (malloc'ed), freed
// here once read.
EMSCRIPTEN_KEEPALIVE int vortlen_run_files(char** names, std::uint8_t** data,
                                           const std::uint32_t* sizes, int count) {
    std::vector<vortlen::MemoryIssueSource::File> files = files_of(names, data, sizes, count);
    for (int i = 0; i < count; ++i) {
        std::free(names[i]);
        std::free(data[i]);
    }
    return run_files([&] { return vortlen::open_held_folder(std::move(files), kPageArchives); });
}

// Runs the reader on the files of a TRS-80 disk image or an LHA archive held in `data`
// (malloc'ed, freed here).
EMSCRIPTEN_KEEPALIVE int vortlen_run_image(std::uint8_t* data, std::uint32_t size) {
    std::vector<std::uint8_t> image(data, data + size);
    std::free(data);
    // The page gives here whatever one file is not a ZIP archive: an LHA archive opens as an
    // archive's members do.
    if (vortlen::looks_like_lha(image)) {
        std::vector<vortlen::MemoryIssueSource::File> members;
        try {
            // Bounded as a file found on a shelf is; a budget it spends is what is wrong with it.
            vortlen::FileBudget own;
            members = vortlen::read_lha_bytes(image, &own);
        } catch (const std::runtime_error& error) {  // SourceError, BudgetSpent
            std::fprintf(stderr, "vortlen: %s\n", error.what());
            return 1;
        }
        image = {};
        return run_files(
            [&] { return vortlen::open_held_members(std::move(members), kPageArchives); });
    }
    if (!vortlen::looks_like_disk_image(image)) {
        std::fprintf(stderr, "vortlen: not a ZIP or LHA archive or a TRS-80 disk image\n");
        return 1;
    }
    std::unique_ptr<vortlen::IssueSource> issue;
    try {
        issue = vortlen::open_disk_image(std::move(image));
    } catch (const vortlen::SourceError& error) {
        std::fprintf(stderr, "vortlen: %s\n", error.what());
        return 1;
    }
    return run_at_wanted_address([&](vortlen::Host& host) {
        return vortlen::run_program(host, *issue, vortlen::run_reader, stderr);
    });
}

// The address of the screen to open (the page's fragment, "" for the first screen): at the next
// start, or at once where the page then sends the key that asks for it.
EMSCRIPTEN_KEEPALIVE void vortlen_open_address(const char* address) { wanted_address = address; }

}  // extern "C"
