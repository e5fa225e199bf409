#include <algorithm>
#include <iterator>
#include <set>
#include <unordered_map>

#include "console/errors.h"
#include "console/file_errors.h"
#include "console/file_names.h"
#include "shelf/natural_order.h"
#include "shelf/run_budget.h"
#include "shelf/shelf_walk.h"
#include "source/disk/disk_image.h"
#include "source/folder_beneath.h"
#include "source/issue_members.h"
#include "source/source_error.h"

namespace vortlen {

namespace {

using File = MemoryIssueSource::File;

int folder_depth(std::string_view path) {
    return static_cast<int>(std::count(path.begin(), path.end(), '/'));
}
}  // namespace

void keep_found(const WalkSearch& search, WalkedIssue& issue, const FoundLine& line) {
    if (search.text == nullptr) {
        issue.found.add(line);
    } else {
        search.text->format(issue.place, line, issue.text);
        ++issue.text_lines;
    }
}

void TaskWork::add_issue(const std::string& place, const IssueSource& issue, ReadBudget* reads) {
    WalkedIssue walked;
    walked.place = place;
    try {
        if (search_ == nullptr) {
            walked.scan = scan_issue(issue, nullptr, {}, reads);
        } else {
            walked.scan = scan_issue(
                issue, search_->query,
                [&](const FoundLine& line) { keep_found(*search_, walked, line); }, reads);
        }
    } catch (const SourceError& error) {
        outcome_.problems.push_back({place, error.what()});
        return;
    }
    // A search names them with its results; a listing names them here.
    if (search_ == nullptr) {
        for (const std::string& what : walked.scan.unreadable) {
            outcome_.problems.push_back({place, what});
        }
    }
    outcome_.issues.push_back(std::move(walked));
}

void TaskWork::add_image(const std::string& place, const IssueSource& image) {
    if (holds_index(image)) add_issue(place, image);
}

void TaskWork::look_at_archive(std::vector<File> members, const std::string& place, int depth) {
    members = visible_members(std::move(members));
    const MembersIssue found = find_issue_in_members(members);
    switch (found.kind) {
        case MembersIssue::Kind::kRoot:
        case MembersIssue::Kind::kFolder:
            add_issue(place, *issue_of_folder(std::move(members), found.folder));
            return;
        case MembersIssue::Kind::kOneImage:
            look_at_member_image(members.front().bytes, place);
            return;
        default:
            walk_archive(members, place, depth);
    }
}

MembersPlan plan_members(const std::vector<std::string_view>& names, const ShelfBounds& bounds) {
    MembersPlan plan;
    std::set<std::string_view> holding;
    for (const std::string_view name : names) {
        const std::string_view folder = member_folder(name);
        if (folder.empty() || folder_depth(name) > bounds.max_folder_depth) continue;
        if (is_index_name(member_leaf(name))) holding.insert(folder);
    }
    // The outermost of them: a folder comes after the folders above it (a prefix first), so each
    // is looked at once those above it are known.
    std::unordered_map<std::string_view, std::size_t> issue_of;
    for (const std::string_view folder : holding) {
        bool inner = false;
        for (std::size_t slash = folder.find('/'); slash != std::string_view::npos && !inner;
             slash = folder.find('/', slash + 1)) {
            inner = issue_of.contains(folder.substr(0, slash));
        }
        if (inner) continue;
        issue_of.emplace(folder, plan.issues.size());
        plan.issues.push_back({std::string(folder), {}});
    }
    // Each issue's files found by one pass over the members, however many issues there are; a
    // member in an issue's folder, or in a folder beneath one, is no more than a file of it.
    for (std::size_t k = 0; k < names.size(); ++k) {
        const std::string_view name = names[k];
        if (const auto issue = issue_of.find(member_folder(name)); issue != issue_of.end()) {
            plan.issues[issue->second].files.push_back(k);
            continue;
        }
        bool in_issue = false;
        for (std::size_t slash = name.find('/'); slash != std::string_view::npos && !in_issue;
             slash = name.find('/', slash + 1)) {
            in_issue = issue_of.contains(name.substr(0, slash));
        }
        if (!in_issue && folder_depth(name) <= bounds.max_folder_depth) plan.by_content.push_back(k);
    }
    return plan;
}

void TaskWork::walk_archive(const std::vector<File>& members, const std::string& place, int depth) {
    std::vector<std::string_view> names;
    names.reserve(members.size());
    for (const File& member : members) names.emplace_back(member.name);
    const MembersPlan plan = plan_members(names, bounds_);
    for (const MembersPlan::Issue& folder : plan.issues) {
        // The issue's files read where they lie among the members, never copied.
        std::vector<std::string> leaves;
        std::vector<const std::vector<std::uint8_t>*> files;
        for (const std::size_t k : folder.files) {
            leaves.emplace_back(member_leaf(members[k].name));
            files.push_back(&members[k].bytes);
        }
        add_issue(joined_place(place, folder.folder),
                  HeldFilesSource(std::move(leaves), std::move(files)));
    }
    std::size_t next = 0;  // in plan.by_content
    for (std::size_t k = 0; k < members.size(); ++k) {
        // A file found on the shelf counts as it is walked; what lies inside one was counted as
        // it was read.
        if (file_budget_ == nullptr && run_budget_ != nullptr) {
            run_budget_->charge(members[k].bytes.size(), 1);
        }
        if (next == plan.by_content.size() || plan.by_content[next] != k) continue;
        ++next;
        look_at_member(members[k], joined_place(place, members[k].name), depth);
        // Each member a file found on the shelf: what lay in it named on its own.
        if (file_budget_ == nullptr) name_zero_filled();
    }
}

void TaskWork::look_at_member(const File& member, const std::string& place, int depth) {
    if (archives_.looks_like(member.bytes)) {
        if (depth >= bounds_.max_archive_depth) return;
        look_at_inner_archive(member, place, depth);
    } else if (looks_like_disk_image(member.bytes)) {
        look_at_member_image(member.bytes, place);
    }
}

void TaskWork::look_at_inner_archive(const File& member, const std::string& place, int depth) {
    if (file_budget_ != nullptr) {
        read_inner_archive(member, place, depth);
        return;
    }
    // A file found on the shelf: read within a budget of its own, and passed over, whatever it
    // found, once that is spent.
    FileBudget own(run_budget_, bounds_.max_file_bytes, bounds_.max_file_members);
    const std::size_t issues = outcome_.issues.size();
    const std::size_t problems = outcome_.problems.size();
    const std::size_t zero_filled = zero_filled_.size();
    file_budget_ = &own;
    try {
        read_inner_archive(member, place, depth);
    } catch (const BudgetSpent& spent) {
        outcome_.issues.resize(issues);
        outcome_.problems.resize(problems);
        zero_filled_.resize(zero_filled);
        outcome_.problems.push_back({place, spent.what()});
    } catch (...) {
        file_budget_ = nullptr;
        throw;
    }
    file_budget_ = nullptr;
}

void TaskWork::read_inner_archive(const File& member, const std::string& place, int depth) {
    std::vector<File> inner;
    try {
        inner = archives_.members_of(member.bytes, file_budget_);
    } catch (const SourceError& error) {
        outcome_.problems.push_back({place, error.what()});
        return;
    }
    look_at_archive(std::move(inner), place, depth + 1);
}

void TaskWork::name_zero_filled() {
    if (zero_filled_.empty()) return;
    if (zero_filled_.size() == 1) {
        outcome_.problems.push_back({zero_filled_.front().first,
                                     zero_filled_words(zero_filled_.front().second)});
        zero_filled_.clear();
        return;
    }
    // The folders the places have in common: where they lie together.
    std::string_view common = zero_filled_.front().first;
    for (const auto& [place, size] : zero_filled_) {
        std::size_t same = 0;
        while (same < common.size() && same < place.size() && common[same] == place[same]) ++same;
        common = common.substr(0, same);
    }
    const std::size_t cut = common.size() == zero_filled_.front().first.size() ? common.size()
                                                                                : common.rfind('/');
    const std::string where(common.substr(0, cut == std::string_view::npos ? 0 : cut));
    std::string first = zero_filled_.front().first.substr(where.empty() ? 0 : where.size() + 1);
    outcome_.problems.push_back(
        {where, std::to_string(zero_filled_.size()) +
                    " members are zero-filled, no disk images (" + printable_file_name(first) +
                    " and " + std::to_string(zero_filled_.size() - 1) + " more)"});
    zero_filled_.clear();
}

void TaskWork::look_at_member_image(std::span<const std::uint8_t> bytes,
                                    const std::string& place) {
    // Nothing but zero bytes is no image at all: named with the others like it once the file
    // found on the shelf has been looked at.
    if (is_zero_filled(bytes)) {
        zero_filled_.emplace_back(place, bytes.size());
        return;
    }
    // Read where the member lies, which outlives the image: no copy of it is made.
    std::unique_ptr<IssueSource> image;
    try {
        image = open_disk_image(bytes, nullptr);
    } catch (const SourceError& error) {
        outcome_.problems.push_back({place, error.what()});
        return;
    }
    add_image(place, *image);
}

WalkOutcome gathered(std::deque<TaskOutcome>& outcomes, const ShelfBounds& bounds,
                     std::uint64_t files, std::uint64_t bytes, bool cut_short) {
    WalkOutcome walk;
    walk.cut_short = cut_short;
    for (TaskOutcome& outcome : outcomes) {
        files += outcome.files;
        bytes += outcome.bytes;
        if (outcome.cut || files > bounds.max_files || bytes > bounds.max_bytes) {
            walk.cut_short = true;
            break;
        }
        std::move(outcome.issues.begin(), outcome.issues.end(), std::back_inserter(walk.issues));
        std::move(outcome.problems.begin(), outcome.problems.end(),
                  std::back_inserter(walk.problems));
    }
    std::sort(
        walk.issues.begin(), walk.issues.end(),
        [](const WalkedIssue& a, const WalkedIssue& b) { return natural_less(a.place, b.place); });
    std::sort(walk.problems.begin(), walk.problems.end(),
              [](const ShelfProblem& a, const ShelfProblem& b) {
                  return natural_less(a.place, b.place);
              });
    return walk;
}

bool is_hidden_member(std::string_view name) {
    std::size_t start = 0;
    while (start < name.size()) {
        if (name[start] == '.') return true;
        const std::size_t slash = name.find('/', start);
        if (slash == std::string_view::npos) break;
        start = slash + 1;
    }
    return false;
}

std::vector<File> visible_members(std::vector<File> members) {
    std::erase_if(members, [](const File& member) { return is_hidden_member(member.name); });
    return members;
}

bool is_index_name(std::string_view name) {
    // The file services compare the whole name, blanks and all, without regard to case.
    return name.size() == kIndexFile.size() && normalise_file_name(name) == kIndexFile;
}

bool holds_index(const IssueSource& issue) {
    try {
        return resolve_file_name(issue, "INDEX.DOC", 0).entry.has_value();
    } catch (const FatalError&) {
        return false;
    }
}

WalkOutcome walk_members(const std::vector<File>& members, const ShelfBounds& bounds,
                         const WalkSearch* search, const ArchiveReading& archives, int depth) {
    std::deque<TaskOutcome> outcomes(1);
    // One thread walks the members in order: the run's bound cuts the walk where it is reached,
    // what was found before kept.
    RunBudget run(bounds);
    run.begin(0);
    RunBudget::Share share(run, 0);
    TaskWork work(bounds, search, archives, outcomes.front(), nullptr, &share);
    bool cut_short = false;
    try {
        // Members held once: copied only where some are to be left out.
        if (std::none_of(members.begin(), members.end(),
                         [](const File& member) { return is_hidden_member(member.name); })) {
            work.walk_archive(members, "", depth);
        } else {
            work.walk_archive(visible_members(members), "", depth);
        }
    } catch (const RunSpent&) {
        cut_short = true;
    }
    run.end(0);
    WalkOutcome walk = gathered(outcomes, bounds, 0, 0, cut_short);
    walk.files_read = run.files_counted();
    walk.bytes_read = run.bytes_counted();
    return walk;
}

}  // namespace vortlen
