// vortlen-shot's command line:
//   vortlen-shot [--dir ISSUE] [--keys KEYS] [--pbm FILE] [--png FILE] [--text FILE]
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "console/key.h"

namespace vortlen {

enum class ImageFormat { kPbm, kPng, kText };

// One screenshot to write: its format and where ("-" is standard output).
struct ShotOutput {
    ImageFormat format = ImageFormat::kText;
    std::string path;
    bool operator==(const ShotOutput&) const = default;
};

struct ShotOptions {
    bool help = false;
    std::string dir;  // the issue; empty: the current directory
    std::vector<Key> keys;
    // Every output given, in command-line order; each one is written.
    std::vector<ShotOutput> outputs;
};

// The arguments after the program's name. Throws UsageError for an unknown option, a stray
// argument, an option without its argument, an empty DIR or FILE, and bad KEYS. --help stops
// the parse: whatever follows it is not looked at. --dir and --keys given twice: the last wins.
ShotOptions parse_shot_options(std::span<const std::string_view> args);

// The usage text, ending in a line end.
std::string shot_usage();

}  // namespace vortlen
