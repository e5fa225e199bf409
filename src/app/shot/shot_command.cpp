#include "app/shot/shot_command.h"

#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>

#include "app/bookshelf/shelf_bookshelf.h"
#include "app/shot/headless_run.h"
#include "app/shot/output_file.h"
#include "app/shot/pbm_image.h"
#include "app/shot/png_image.h"
#include "app/shot/shot_options.h"
#include "app/shot/usage_error.h"
#include "console/file_errors.h"
#include "host/cells/cells.h"
#include "shelf/shelf_open.h"
#include "source/source_error.h"

namespace vortlen {

namespace {

constexpr int kTroubleStatus = 2;

std::optional<ShotOptions> parse_or_report(std::span<const std::string_view> args, std::FILE* err) {
    try {
        return parse_shot_options(args);
    } catch (const UsageError& error) {
        const std::string usage = shot_usage();
        std::fprintf(err, "vortlen-shot: %s\n%s", error.what(),
                     usage.substr(0, usage.find('\n') + 1).c_str());
        return std::nullopt;
    }
}

std::string encode(ImageFormat format, const Bitmap& screen) {
    switch (format) {
        case ImageFormat::kPbm:
            return pbm_image(screen);
        case ImageFormat::kPng:
            return png_image(screen);
        case ImageFormat::kText:
            return screen_text(screen);
    }
    throw std::logic_error("unknown image format");
}

// One issue or a shelf: the walk is done before the first screen.
std::optional<ShotResult> run_on(const std::string& dir, std::vector<Key> keys, std::FILE* err) {
    const std::string path = dir.empty() ? "." : dir;
    OpenedPath opened;
    try {
        opened = open_path(path);
    } catch (const SourceError& error) {
        std::fprintf(err, "vortlen-shot: %s: %s\n", printable_file_name(path).c_str(),
                     error.what());
        return std::nullopt;
    }
    if (opened.shelf) {
        const ShelfBookshelf shelf(opened.shelf);
        ShotResult result = run_shelf_headless(shelf, std::move(keys), err);
        // As the program names them when a shelf read on its screens ends.
        report_shelf_problems(err, shelf, "vortlen-shot");
        return result;
    }
    return run_reader_headless(*opened.issue, std::move(keys), err);
}

// Runs `step`; a std::runtime_error from it (an output that cannot be encoded or written) is
// reported on `err`, and the result is false.
bool reporting_errors(std::FILE* err, const std::function<void()>& step) {
    try {
        step();
        return true;
    } catch (const std::runtime_error& error) {
        std::fprintf(err, "vortlen-shot: %s\n", error.what());
        return false;
    }
}

}  // namespace

int run_shot_command(std::span<const std::string_view> args, std::FILE* out, std::FILE* err) {
    std::optional<ShotOptions> options = parse_or_report(args, err);
    if (!options) return kTroubleStatus;
    if (options->help) {
        const bool written = reporting_errors(err, [&] { write_output("-", shot_usage(), out); });
        return written ? 0 : kTroubleStatus;
    }
    const std::optional<ShotResult> result = run_on(options->dir, std::move(options->keys), err);
    if (!result) return kTroubleStatus;
    const bool written = reporting_errors(err, [&] {
        for (const ShotOutput& output : options->outputs) {
            write_output(output.path, encode(output.format, result->screen), out);
        }
    });
    return written ? result->status : kTroubleStatus;
}

}  // namespace vortlen
