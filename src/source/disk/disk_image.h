// A TRS-80 disk image (JV1, JV3, DMK or HFE) opened as an issue: its file system's files,
// read-only.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "console/issue_source.h"

namespace vortlen {

// True when `image` is, by its content, a disk image of a format the program reads (never by a
// file's name: most images are called .DSK whatever they hold).
bool looks_like_disk_image(std::span<const std::uint8_t> image);

// True when `bytes` hold something and nothing but zero bytes: no image's contents, whatever
// the format's recognition takes them for.
bool is_zero_filled(std::span<const std::uint8_t> bytes);
// What such a file is said to be: "zero-filled: all N bytes are 0, no disk image".
std::string zero_filled_words(std::uint64_t size);

// Reads the image's sectors and its file system's directory. Throws SourceError when the image is
// none the program reads or is damaged beyond reading its directory.
std::unique_ptr<IssueSource> open_disk_image(std::vector<std::uint8_t> image);
// The same over bytes that `owner` holds and keeps unchanged, which the issue keeps alive.
std::unique_ptr<IssueSource> open_disk_image(std::span<const std::uint8_t> image,
                                             std::shared_ptr<const void> owner);

}  // namespace vortlen
