// Fuzzes a ZIP held as a shelf that is one archive holds it: the bytes as a file (a memory file),
// the archive held where it may be, then each member unpacked on its own. Checks that each ends
// with the member or a SourceError, never a crash or a hang; that each member it gives keeps the
// rules and every byte held was charged to its budget, never beyond it; and that where the archive
// library read the whole archive, the members unpacked one by one are the very same.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "fuzz_support.h"
#include "source/archive/archive_members.h"
#include "source/archive/held_zip.h"
#include "source/source_error.h"

namespace {

using vortlen::fuzz::check;
using File = vortlen::MemoryIssueSource::File;

// A budget small enough that the fuzzer reaches it.
constexpr std::uint64_t kBudgetBytes = 1 << 20;
constexpr std::uint64_t kBudgetMembers = 64;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
    const std::span<const std::uint8_t> input(bytes, size);
    const vortlen::UniqueFd file = vortlen::memory_file_of(input);
    const auto held = vortlen::HeldZip::hold(file.get(), static_cast<std::int64_t>(size));
    if (!held) return 0;
    std::optional<std::vector<File>> whole;
    try {
        whole = vortlen::read_archive_members(file.get());
    } catch (const vortlen::SourceError&) {
    }
    vortlen::FileBudget budget(nullptr, kBudgetBytes, kBudgetMembers);
    std::vector<File> members;
    bool all_read = true;
    for (std::size_t k = 0; k < held->names().size(); ++k) {
        try {
            members.push_back(held->member(k, &budget));
        } catch (const vortlen::SourceError& error) {
            check(error.what()[0] != '\0');
            all_read = false;
        } catch (const vortlen::BudgetSpent& spent) {
            check(spent.what()[0] != '\0');
            all_read = false;
            break;
        }
    }
    vortlen::fuzz::check_members(members);
    check(budget.bytes() <= kBudgetBytes && budget.members() <= kBudgetMembers);
    if (all_read) vortlen::fuzz::check_charged(members, budget, kBudgetBytes, kBudgetMembers);
    if (all_read && whole) {
        check(whole->size() == members.size());
        for (std::size_t k = 0; k < members.size(); ++k) {
            check((*whole)[k].name == members[k].name && (*whole)[k].bytes == members[k].bytes);
        }
    }
    return 0;
}
