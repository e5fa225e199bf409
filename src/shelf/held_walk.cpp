#include "shelf/held_walk.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <optional>
#include <string_view>

#include "shelf/folder_walk.h"
#include "shelf/members_open.h"
#include "shelf/natural_order.h"
#include "shelf/run_budget.h"
#include "shelf/walk_order.h"
#include "shelf/worker_pool.h"
#include "source/issue_members.h"
#include "source/source_error.h"

namespace vortlen {

using File = MemoryIssueSource::File;

std::shared_ptr<const HeldZip> held_zip_shelf(int fd) {
    struct stat status {};
    std::array<std::uint8_t, 512> head{};
    if (::fstat(fd, &status) != 0) return nullptr;
    const ssize_t got = ::pread(fd, head.data(), head.size(), 0);
    if (got <= 0 || !looks_like_zip(std::span(head).first(static_cast<std::size_t>(got)))) {
        return nullptr;
    }
    std::shared_ptr<const HeldZip> held = HeldZip::hold(fd, status.st_size);
    if (!held || held->names().size() < 2) return nullptr;
    // The rule of a single archive goes by the members' names alone where there are several.
    std::vector<File> named;
    named.reserve(held->names().size());
    for (const std::string& name : held->names()) named.push_back({name, {}});
    const MembersIssue found = find_issue_in_members(named);
    if (found.kind != MembersIssue::Kind::kSeveralFolders &&
        found.kind != MembersIssue::Kind::kNone) {
        return nullptr;
    }
    return held;
}

WalkOutcome walk_held_zip(const HeldZip& held, const ShelfBounds& bounds, const WalkSearch* search) {
    // The hidden members left out, as walk_members leaves them out.
    std::vector<std::size_t> visible;
    std::vector<std::string_view> names;
    for (std::size_t k = 0; k < held.names().size(); ++k) {
        if (is_hidden_member(held.names()[k])) continue;
        visible.push_back(k);
        names.emplace_back(held.names()[k]);
    }
    const MembersPlan plan = plan_members(names, bounds);
    // The things read, in the order of their places, so that each one's outcome can be handed on
    // as soon as those before it are.
    struct Thing {
        std::string place;
        const MembersPlan::Issue* issue = nullptr;  // else the member known by its content
        std::size_t member = 0;
    };
    std::vector<Thing> things;
    for (const MembersPlan::Issue& issue : plan.issues) things.push_back({issue.folder, &issue, 0});
    for (const std::size_t k : plan.by_content) things.push_back({std::string(names[k]), nullptr, k});
    std::sort(things.begin(), things.end(),
              [](const Thing& a, const Thing& b) { return natural_less(a.place, b.place); });

    // The archive is a file the run found and holds: its bytes and the entries that are no files
    // counted, and its directory held in memory throughout, with what the workers hold.
    RunBudget run(bounds);
    run.add_found(1 + held.others(), static_cast<std::uint64_t>(held.size()));
    run.hold_for_run(held.held_bytes());
    std::optional<WalkOrder> order;
    if (search != nullptr && search->in_order) {
        order.emplace(search->in_order, search->window, search->window_bytes, search->first);
    }
    const auto read_thing = [&](const Thing& thing, FileBudget& budget, TaskOutcome& outcome) {
        TaskWork work(bounds, search, native_archives(), outcome, &budget);
        try {
            if (thing.issue == nullptr) {
                work.look_at_member(held.member(visible[thing.member], &budget), thing.place, 1);
                work.name_zero_filled();
                return;
            }
            MemoryIssueSource issue;
            for (const std::size_t k : thing.issue->files) {
                File file = held.member(visible[k], &budget);
                issue.add(std::string(member_leaf(file.name)), std::move(file.bytes));
            }
            work.add_issue(thing.place, issue);
        } catch (const SourceError& error) {
            outcome.problems.push_back({thing.place, error.what()});
        }
    };
    std::deque<TaskOutcome> outcomes = run_in_order(
        things.size(),
        [&](std::size_t k, TaskOutcome& outcome) {
            // Nothing that one thing does may end the walk: whatever it throws is its problem.
            try {
                read_within_budget(run, k, things[k].place, bounds, outcome,
                                   [&](FileBudget& budget) { read_thing(things[k], budget, outcome); });
            } catch (...) {
                outcome.problems.push_back({things[k].place, current_exception_words()});
            }
        },
        order ? &*order : nullptr);
    if (order) {
        search->most_waiting = order->most_waiting();
        search->most_waiting_bytes = order->most_waiting_bytes();
    }
    WalkOutcome walk = gathered(outcomes, bounds, 1 + held.others(),
                                static_cast<std::uint64_t>(held.size()), false);
    walk.files_read = run.files_counted();
    walk.bytes_read = run.bytes_counted();
    return walk;
}

PlaceOpener places_in_held_zip(std::shared_ptr<const HeldZip> held) {
    std::vector<std::string_view> names(held->names().begin(), held->names().end());
    return places_of_members(
        std::move(names), [held](std::uint32_t k) { return held->member(k, nullptr); },
        native_archives());
}

std::vector<File> all_members(const HeldZip& held) {
    // Read whole as one issue, the archive is one file, within the budget of one: its members,
    // the entries that are no files among them, and what they expand to.
    FileBudget budget;
    std::vector<File> members;
    try {
        budget.charge(0, held.others());
        for (std::size_t k = 0; k < held.names().size(); ++k)
            members.push_back(held.member(k, &budget));
    } catch (const BudgetSpent& spent) {
        throw SourceError(spent.what());
    }
    return members;
}

}  // namespace vortlen
