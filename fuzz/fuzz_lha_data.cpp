// Fuzzes the program's own reading of an LHA archive held in memory (the web page's reading of
// the LHA archives among what it was given). Checks that it ends with the members or a
// SourceError, never a crash or a hang, that every member it gives keeps the rules, and that
// every byte held was charged to its budget, never beyond it.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "fuzz_support.h"
#include "source/archive/lha_data.h"
#include "source/source_error.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
    const std::vector<std::uint8_t> input(bytes, bytes + size);
    // A budget small enough that the fuzzer reaches it.
    constexpr std::uint64_t kBudgetBytes = 1 << 20;
    constexpr std::uint64_t kBudgetMembers = 64;
    vortlen::FileBudget budget(nullptr, kBudgetBytes, kBudgetMembers);
    try {
        const auto members = vortlen::read_lha_bytes(input, &budget);
        vortlen::fuzz::check_members(members);
        vortlen::fuzz::check_charged(members, budget, kBudgetBytes, kBudgetMembers);
    } catch (const vortlen::SourceError& error) {
        vortlen::fuzz::check(error.what()[0] != '\0');
    } catch (const vortlen::BudgetSpent& spent) {
        vortlen::fuzz::check(spent.what()[0] != '\0');
    }
    vortlen::fuzz::check(budget.bytes() <= kBudgetBytes && budget.members() <= kBudgetMembers);
    return 0;
}
