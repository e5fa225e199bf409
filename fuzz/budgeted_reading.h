// What the fuzz targets of the readings of an archive held in memory share: one reading within
// a small budget, and the checks on what it gives.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "fuzz_support.h"
#include "source/read_budget.h"
#include "source/source_error.h"

namespace vortlen::fuzz {

// Reads `bytes` by `read` (a reading of an archive held in memory, given the bytes and a budget)
// within a budget small enough that the fuzzer reaches it: it gives members that keep the rules,
// each charged, or ends with a SourceError or the budget spent, and never goes beyond the budget.
template <typename Read>
void check_budgeted_reading(std::span<const std::uint8_t> bytes, Read read) {
    const std::vector<std::uint8_t> input(bytes.begin(), bytes.end());
    constexpr std::uint64_t kBudgetBytes = 1 << 20;
    constexpr std::uint64_t kBudgetMembers = 64;
    FileBudget budget(nullptr, kBudgetBytes, kBudgetMembers);
    try {
        const auto members = read(input, &budget);
        check_members(members);
        check_charged(members, budget, kBudgetBytes, kBudgetMembers);
    } catch (const SourceError& error) {
        check(error.what()[0] != '\0');
    } catch (const BudgetSpent& spent) {
        check(spent.what()[0] != '\0');
    }
    check(budget.bytes() <= kBudgetBytes && budget.members() <= kBudgetMembers);
}

}  // namespace vortlen::fuzz
