/*
 * Tells a ZIP from an LHA archive in memory by its content, asking about ZIP first, and hands the
 * whole buffer and the budget to that kind's reader; bytes that are neither are refused.
 */
#include "source/archive/held_archive.h"

#include "source/archive/lha_data.h"
#include "source/archive/zip_bytes.h"
#include "source/source_error.h"

namespace vortlen {

bool looks_like_held_archive(std::span<const std::uint8_t> head) {
    return looks_like_zip(head) || looks_like_lha(head);
}

std::vector<MemoryIssueSource::File> read_held_archive(const std::vector<std::uint8_t>& bytes,
                                                       ReadBudget* budget) {
    if (looks_like_zip(bytes)) return read_zip_bytes(bytes, budget);
    if (looks_like_lha(bytes)) return read_lha_bytes(bytes, budget);
    throw SourceError("not a ZIP or LHA archive");
}

}  // namespace vortlen
