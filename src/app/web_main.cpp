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
#include "shelf/problem_report.h"
#include "source/archive/held_archive.h"
#include "source/archive/lha_data.h"
#include "source/archive/zip_bytes.h"
#include "source/disk/disk_image.h"
#include "source/memory_source.h"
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

// How the page's files are opened: as a folder's or as an archive's (shelf/members_open.h).
using Opening = vortlen::OpenedPath (*)(std::vector<vortlen::MemoryIssueSource::File>,
                                        const vortlen::ArchiveReading&,
                                        const vortlen::ShelfBounds&);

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
int run_files(Opening open, std::vector<vortlen::MemoryIssueSource::File> files) {
    vortlen::OpenedPath opened;
    try {
        opened = open(std::move(files), kPageArchives, vortlen::ShelfBounds{});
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

// The files of the ZIP archive the page gave last, read by the program's one ZIP reader, and
// the last refusal's words.
std::vector<vortlen::MemoryIssueSource::File> archive_files;
std::string refusal;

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

// Reads the ZIP archive of `size` bytes that the page lends as Module.heldArchive, by the
// program's own reader of its records and data (the same rules and words as the program's).
// Returns nullptr once its files are held for vortlen_run_members, or the refusal's words,
// valid until the next call.
EMSCRIPTEN_KEEPALIVE const char* vortlen_read_zip(double size) {
    archive_files.clear();
    try {
        archive_files = vortlen::read_zip_at(
            [](std::int64_t offset, std::size_t count) {
                std::vector<std::uint8_t> bytes(count);
                bytes.resize(static_cast<std::size_t>(page_read_archive(
                    bytes.data(), static_cast<double>(offset), static_cast<int>(count))));
                return bytes;
            },
            static_cast<std::int64_t>(size));
        return nullptr;
    } catch (const vortlen::SourceError& error) {
        archive_files.clear();
        refusal = error.what();
        return refusal.c_str();
    }
}

// Runs the reader or the shelf on the files of the ZIP archive read last, until it ends; returns
// the exit status.
EMSCRIPTEN_KEEPALIVE int vortlen_run_members() {
    return run_files(vortlen::open_held_members, std::move(archive_files));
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
    return run_files(vortlen::open_held_folder, std::move(files));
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
            members = vortlen::read_lha_bytes(image);
        } catch (const vortlen::SourceError& error) {
            std::fprintf(stderr, "vortlen: %s\n", error.what());
            return 1;
        }
        image = {};
        return run_files(vortlen::open_held_members, std::move(members));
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
