// What every archive reader checks of its members, whatever the format: the names, and the
// bounds on what is held in memory.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "source/memory_source.h"
#include "source/read_budget.h"
#include "source/source_limits.h"

namespace vortlen {

// The member's path with "/" between folders (a DOS archive's backslashes turned), without
// empty or "." steps; empty when nothing is left. Throws SourceError when the name is absolute
// (a leading "/" or a drive letter) or a step is "..".
std::string checked_member_name(std::string_view raw);

// A member's name in its local header against the same member's in the archive's directory: a
// reader that goes by the one must not see another file than a reader that goes by the other.
// The local name is checked as checked_member_name() does; then a directory's name that differs
// from it refuses the archive.
void check_local_name(std::string_view local_raw, std::string_view directory_raw);

// The regular files of one archive, gathered within the bounds. Each file is added byte run by
// byte run as it is expanded, so a member that expands without end is stopped at the bound
// whatever its header says.
class MemberCollector {
public:
    // Each file begun is a member seen and each byte appended a byte expanded, charged to
    // `budget` (where given) before it is held.
    MemberCollector() = default;
    explicit MemberCollector(ReadBudget* budget) : budget_(budget) {}

    // Starts the next file (refused when it has no name); `declared_size` is what its header says
    // (0 when it says nothing), checked first so that a header claiming too much is refused before
    // any expansion. Only the bytes appended count after that: a header may lie either way. Where
    // the header states the size exactly (`exact`: a ZIP's does), a member that expands beyond
    // it is refused there, however far it would go on, and one that comes out shorter is refused
    // when the next begins or the files are taken; its memory is then taken whole at once, never
    // grown piece by piece.
    void begin(std::string name, std::uint64_t declared_size, bool exact = false);
    void append(std::span<const std::uint8_t> bytes);
    // An entry that is no file (a folder, a link) was seen and is passed over: a member all the
    // same, charged as one, so that an archive of nothing but folders is bounded as any other.
    void pass_over();
    std::uint64_t current_size() const { return files_.back().bytes.size(); }
    const std::string& current_name() const { return files_.back().name; }
    std::vector<MemoryIssueSource::File> take();
    // Refuses the current file when it came out shorter than its header states exactly.
    void check_complete() const;

private:
    void check_fits(std::uint64_t size) const;

    ReadBudget* budget_ = nullptr;
    std::vector<MemoryIssueSource::File> files_;
    std::uint64_t total_ = 0;
    std::optional<std::uint64_t> exact_size_;
};

// "member NAME: what" as the SourceError of a member, NAME as every name in a message is written
// (printable_file_name).
[[noreturn]] void refuse_member(std::string_view name, std::string_view what);

}  // namespace vortlen
