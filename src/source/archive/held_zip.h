// A ZIP archive held open for the run, its members unpacked one at a time as they are asked for:
// how a shelf that is one ZIP is read, so that nothing is unpacked before the issue it lies in
// is read, and the issues can be read side by side.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "source/archive/zip_directory.h"
#include "source/memory_source.h"
#include "source/read_budget.h"
#include "source/unique_fd.h"

namespace vortlen {

class HeldZip {
public:
    // The ZIP archive open on `fd`, `size` bytes long, held (on a descriptor of its own) where every member is one this
    // reads (stored or deflated, not encrypted) and the members' stated sizes keep within the
    // bounds of one archive; else null: the archive is read whole by the archive library, which
    // refuses it in its words where its records lie or a member's name is refused.
    static std::shared_ptr<const HeldZip> hold(int fd, std::int64_t size);

    // The regular files' names, checked as the member rules check them, in the order of their
    // data in the archive (the order in which the archive library hands them over).
    const std::vector<std::string>& names() const { return names_; }
    // The entries that are no files (folders, links): members all the same, where the archive
    // is counted as one file.
    std::size_t others() const { return others_; }
    // The archive's length, and what holding it keeps in memory (its directory as read).
    std::int64_t size() const { return size_; }
    std::uint64_t held_bytes() const;

    // Member `k` unpacked, charged to `budget` (may be null) as it comes out, its size and CRC
    // checked against what the archive states. Throws SourceError naming the member where its
    // data is damaged or the archive was cut short since it was held. Safe to call from several
    // threads at once.
    MemoryIssueSource::File member(std::size_t k, ReadBudget* budget) const;

private:
    HeldZip() = default;

    UniqueFd file_;
    std::int64_t size_ = 0;
    std::vector<std::string> names_;
    std::vector<ZipEntry> entries_;  // beside each name
    std::size_t others_ = 0;
};

}  // namespace vortlen
