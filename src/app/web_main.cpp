// vortlen in a web page: the entry points the page script calls. The page owns everything a
// user sees around the screen (the start page, the error report, the copy control); the program
// reads the issue or the shelf the page hands it, on the web host.
#include <emscripten.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "app/bookshelf/shelf_bookshelf.h"
#include "console/console.h"
#include "host/scale/crisp_scale.h"
#include "host/web/web_host.h"
#include "host/web/web_keys.h"
#include "reader/reader.h"
#include "reader/shelf_screen.h"
#include "shelf/members_open.h"
#include "source/archive/member_rules.h"
#include "source/archive/zip_bytes.h"
#include "source/archive/zip_member_data.h"
#include "source/disk/disk_image.h"
#include "source/memory_source.h"
#include "source/source_error.h"
#include "source/source_limits.h"

// The data of the member being read, as the page holds it: the next `count` bytes into `into`;
// returns how many (0 at its end).
// clang-format off
EM_JS(int, page_read_member_data, (std::uint8_t* into, int count), {
    return Module.page.readMemberData(HEAPU8, into, count);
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

// The archives the page finds among the files it was given: ZIP, read by the program itself.
const vortlen::ArchiveReading kPageArchives{vortlen::looks_like_zip, vortlen::read_zip_bytes};

// How the page's files are opened: as a folder's or as an archive's (shelf/members_open.h).
using Opening = vortlen::OpenedPath (*)(std::vector<vortlen::MemoryIssueSource::File>,
                                        const vortlen::ArchiveReading&,
                                        const vortlen::ShelfBounds&);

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
    vortlen::WebHost host;
    if (opened.issue) return vortlen::run_program(host, *opened.issue, vortlen::run_reader, stderr);
    const vortlen::ShelfBookshelf shelf(opened.shelf);
    return vortlen::run_program(
        host, [&](vortlen::Console& console) { vortlen::run_shelf(console, shelf); }, stderr);
}

// The members of the ZIP archive the page is reading, gathered by the program's own rules as
// the page hands them over, and the last refusal's words.
vortlen::MemberCollector archive_members;
std::string refusal;

std::string_view bytes_as_text(const std::uint8_t* bytes, std::uint32_t size) {
    return {reinterpret_cast<const char*>(bytes), size};
}

// nullptr when `check` passes; the refusal's words (held until the next call) when it throws.
template <typename Check>
const char* refusal_of(Check check) {
    try {
        check();
        return nullptr;
    } catch (const vortlen::SourceError& error) {
        refusal = error.what();
        return refusal.c_str();
    }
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

// The members of a ZIP archive that the page reads, by the program's member rules. Each call
// returns nullptr, or the words of the refusal ("member NAME: what"), valid until the next
// call. First every member's local name against the archive's directory, then each member in
// turn: its name and stated size (`is_file` 0 for a folder or a link, whose name is checked and
// which is then passed over), its bytes as they come out of the decompressor.
EMSCRIPTEN_KEEPALIVE void vortlen_members_clear() { archive_members = {}; }

EMSCRIPTEN_KEEPALIVE const char* vortlen_member_local_name(const std::uint8_t* local,
                                                           std::uint32_t local_size,
                                                           const std::uint8_t* directory,
                                                           std::uint32_t directory_size) {
    return refusal_of([&] {
        vortlen::check_local_name(bytes_as_text(local, local_size),
                                  bytes_as_text(directory, directory_size));
    });
}

EMSCRIPTEN_KEEPALIVE const char* vortlen_member_begin(const std::uint8_t* name,
                                                      std::uint32_t name_size, double stated_size,
                                                      int is_file) {
    return refusal_of([&] {
        std::string checked = vortlen::checked_member_name(bytes_as_text(name, name_size));
        if (is_file)
            archive_members.begin(std::move(checked), static_cast<std::uint64_t>(stated_size),
                                  true);
    });
}

// The data of the member begun last, stored (`method` 0) or deflated (8), as the page gives it
// (page_read_member_data), into the member: counted against its stated size and the bounds as
// it comes out, its CRC-32 checked.
EMSCRIPTEN_KEEPALIVE const char* vortlen_member_read(int method, double crc) {
    return refusal_of([&] {
        const vortlen::ReadBytes read = [](std::span<std::uint8_t> into) {
            return static_cast<std::size_t>(
                page_read_member_data(into.data(), static_cast<int>(into.size())));
        };
        vortlen::read_zip_member_data(static_cast<std::uint16_t>(method),
                                      static_cast<std::uint32_t>(crc), read, archive_members);
    });
}

// The refusal of the member begun last, for what the page finds wrong with it.
EMSCRIPTEN_KEEPALIVE const char* vortlen_member_refusal(const char* what) {
    return refusal_of([&] { vortlen::refuse_member(archive_members.current_name(), what); });
}

// Runs the reader or the shelf on the members gathered, until it ends; returns the exit status.
EMSCRIPTEN_KEEPALIVE int vortlen_run_members() {
    return run_files(vortlen::open_held_members, archive_members.take());
}

// The key of a keydown event as encode_key() gives it, or -1: the browser's.
EMSCRIPTEN_KEEPALIVE int vortlen_key_of_event(const char* key, const char* code, int modifiers) {
    const std::optional<vortlen::Key> pc_key = vortlen::key_from_keydown(key, code, modifiers);
    return pc_key ? vortlen::encode_key(*pc_key) : -1;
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

// Runs the reader on the files of a TRS-80 disk image held in `data` (malloc'ed, freed here).
EMSCRIPTEN_KEEPALIVE int vortlen_run_image(std::uint8_t* data, std::uint32_t size) {
    std::vector<std::uint8_t> image(data, data + size);
    std::free(data);
    // The page gives here whatever one file is not a ZIP archive.
    if (!vortlen::looks_like_disk_image(image)) {
        std::fprintf(stderr, "vortlen: not a ZIP archive or a TRS-80 disk image\n");
        return 1;
    }
    std::unique_ptr<vortlen::IssueSource> issue;
    try {
        issue = vortlen::open_disk_image(std::move(image));
    } catch (const vortlen::SourceError& error) {
        std::fprintf(stderr, "vortlen: %s\n", error.what());
        return 1;
    }
    vortlen::WebHost host;
    return vortlen::run_program(host, *issue, vortlen::run_reader, stderr);
}

}  // extern "C"
