// Fuzzes the opening of an archive: the bytes as a file (a memory file, nothing on disk), told
// apart by content, then every member read. Checks that it ends with the members or a
// SourceError, never a crash or a hang; that what it reads is an archive by its head; and that
// every member it gives keeps the rules: a relative path with "/" between folders and no ".."
// or empty step, each member and all of them within the bounds, and every byte held charged to
// its budget as it came out, never more than the budget. The same bytes read where they lie in
// memory (as an archive inside another is read) give the same members or the same refusal.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "source/archive/archive_members.h"
#include "source/source_error.h"

namespace {

using vortlen::fuzz::check;

// A budget small enough that the fuzzer reaches it.
constexpr std::uint64_t kBudgetBytes = 1 << 20;
constexpr std::uint64_t kBudgetMembers = 64;

// What one reading gave: the members, or the words of its refusal; `spent` where the budget was.
struct Reading {
    std::vector<vortlen::MemoryIssueSource::File> members;
    std::string refused;
    bool spent = false;
};

template <typename Read>
Reading read_within(bool archive, const Read& read) {
    vortlen::FileBudget budget(nullptr, kBudgetBytes, kBudgetMembers);
    Reading reading;
    try {
        reading.members = read(&budget);
        check(archive);
        vortlen::fuzz::check_members(reading.members);
        vortlen::fuzz::check_charged(reading.members, budget, kBudgetBytes, kBudgetMembers);
    } catch (const vortlen::SourceError& error) {
        check(error.what()[0] != '\0');
        reading.refused = error.what();
    } catch (const vortlen::BudgetSpent& spent) {
        check(archive && spent.what()[0] != '\0');
        reading.spent = true;
    }
    // What was charged stays within the budget, whatever the archive held.
    check(budget.bytes() <= kBudgetBytes && budget.members() <= kBudgetMembers);
    return reading;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
    const std::span<const std::uint8_t> input(bytes, size);
    const bool archive = vortlen::looks_like_archive(input);
    const vortlen::UniqueFd file = vortlen::memory_file_of(input);
    const Reading from_file = read_within(archive, [&](vortlen::ReadBudget* budget) {
        return vortlen::read_archive_members(file.get(), budget);
    });
    if (!archive) return 0;
    const std::vector<std::uint8_t> held(input.begin(), input.end());
    const Reading in_memory = read_within(
        archive, [&](vortlen::ReadBudget* budget) { return vortlen::read_archive_bytes(held, budget); });
    // The file's reading also charges its copy of a short archive: a budget may run out there
    // alone.
    if (from_file.spent || in_memory.spent) return 0;
    check(from_file.refused == in_memory.refused);
    check(from_file.members.size() == in_memory.members.size());
    for (std::size_t k = 0; k < from_file.members.size(); ++k) {
        check(from_file.members[k].name == in_memory.members[k].name &&
              from_file.members[k].bytes == in_memory.members[k].bytes);
    }
    return 0;
}
