// An archive held in memory read by the program's own readers alone, ZIP or LHA by its content:
// the web page's reading of the archives it was given and finds among their members (the
// program reads the same through libarchive and liblhasa, and is held against this).
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "source/memory_source.h"
#include "source/read_budget.h"

namespace vortlen {

// True when `head` starts a ZIP or an LHA archive, by the program's rules.
bool looks_like_held_archive(std::span<const std::uint8_t> head);

// The archive's regular files, as read_zip_bytes or read_lha_bytes give them; charged to
// `budget` (may be null). Throws SourceError as they do, or "not a ZIP or LHA archive".
std::vector<MemoryIssueSource::File> read_held_archive(const std::vector<std::uint8_t>& bytes,
                                                       ReadBudget* budget = nullptr);

}  // namespace vortlen
