#include "app/shot/shot_options.h"

#include <optional>

#include "app/shot/key_escapes.h"
#include "app/shot/usage_error.h"

namespace vortlen {

namespace {

std::optional<ImageFormat> output_option(std::string_view option) {
    if (option == "--pbm") return ImageFormat::kPbm;
    if (option == "--png") return ImageFormat::kPng;
    if (option == "--text") return ImageFormat::kText;
    return std::nullopt;
}

bool takes_argument(std::string_view option) {
    return option == "--dir" || option == "--keys" || output_option(option).has_value();
}

// Applies `option` with its argument `value` to `options`.
void apply(ShotOptions& options, std::string_view option, std::string_view value) {
    const bool names_a_path = option != "--keys";
    if (names_a_path && value.empty()) {
        throw UsageError(std::string(option) + " needs a non-empty argument");
    }
    if (option == "--dir") {
        options.dir = value;
    } else if (option == "--keys") {
        options.keys = parse_key_escapes(value);
    } else {
        options.outputs.push_back(ShotOutput{*output_option(option), std::string(value)});
    }
}

}  // namespace

ShotOptions parse_shot_options(std::span<const std::string_view> args) {
    ShotOptions options;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string_view arg = args[i];
        if (arg == "--help") {
            options.help = true;
            return options;
        }
        if (!takes_argument(arg)) {
            const bool looks_like_option = arg.size() > 1 && arg.front() == '-';
            throw UsageError(looks_like_option
                                 ? "unknown option " + std::string(arg)
                                 : "unexpected argument \"" + std::string(arg) + "\"");
        }
        if (i + 1 == args.size()) throw UsageError(std::string(arg) + " needs an argument");
        apply(options, arg, args[++i]);
    }
    return options;
}

std::string shot_usage() {
    return "usage: vortlen-shot [--dir ISSUE] [--keys KEYS] [--pbm FILE] [--png FILE]"
           " [--text FILE]\n"
           "\n"
           "Runs the reader on ISSUE (a directory, a ZIP or LHA archive or a TRS-80 disk image;\n"
           "default: the current directory) with KEYS typed ahead, stops when it waits for a key\n"
           "and none is left, or when it ends, and writes the screen to each FILE given (\"-\" is\n"
           "standard output):\n"
           "  --pbm FILE   640 x 200 binary PBM (P4), 1 = lit\n"
           "  --png FILE   1-bit PNG, 640 x 400 (every pixel twice as high), lit pixels white\n"
           "  --text FILE  25 lines of UTF-8, one character per cell\n"
           "\n"
           "KEYS: each byte is the key of that character code, except\n"
           "  \\r Enter  \\e Esc  \\b Backspace  \\t Tab  \\\\ backslash\n"
           "  \\xHH the key of character code HH (01 to FF)\n"
           "  \\sHH a key without a character, scan code HH (\\s48 up, \\s4B left, ...)\n"
           "\n"
           "Exit status: 0 when the reader waits for a key; the reader's own status when it\n"
           "ended (0 after the quit key, 1 after a fatal error, reported on standard error);\n"
           "2 for a usage error, an ISSUE that cannot be opened or a FILE that cannot be"
           " written.\n";
}

}  // namespace vortlen
