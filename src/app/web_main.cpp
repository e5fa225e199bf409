// vortlen in a web page: the entry points the page script calls. The page owns everything a
// user sees around the screen (the start page, the error report, the copy control); the program
// reads the issue the page hands it, on the web host.
#include <emscripten.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "console/console.h"
#include "host/scale/crisp_scale.h"
#include "host/web/web_host.h"
#include "host/web/web_keys.h"
#include "reader/reader.h"
#include "source/disk/disk_image.h"
#include "source/issue_members.h"
#include "source/memory_source.h"
#include "source/source_error.h"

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

}  // namespace

extern "C" {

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

// Runs the reader on the files given (names in UTF-8, paths inside the issue with "/"), until
// it ends; returns the exit status. The buffers are the caller's (malloc'ed), freed here once
// read.
EMSCRIPTEN_KEEPALIVE int vortlen_run_files(char** names, std::uint8_t** data,
                                           const std::uint32_t* sizes, int count) {
    std::vector<vortlen::MemoryIssueSource::File> files = files_of(names, data, sizes, count);
    for (int i = 0; i < count; ++i) {
        std::free(names[i]);
        std::free(data[i]);
    }
    // The issue's folder among them, or the one disk image they are, as for an archive.
    std::unique_ptr<vortlen::IssueSource> issue;
    try {
        issue = vortlen::issue_from_members(std::move(files));
    } catch (const vortlen::SourceError& error) {
        std::fprintf(stderr, "vortlen: %s\n", error.what());
        return 1;
    }
    vortlen::WebHost host;
    return vortlen::run_program(host, *issue, vortlen::run_reader, stderr);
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
