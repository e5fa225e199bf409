#include "shelf/folder_walk.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>

#include "console/errors.h"
#include "shelf/natural_order.h"
#include "shelf/run_budget.h"
#include "shelf/walk_order.h"
#include "shelf/worker_pool.h"
#include "source/archive/archive_members.h"
#include "source/directory_source.h"
#include "source/errno_words.h"
#include "source/folder_beneath.h"
#include "source/open/open_issue.h"
#include "source/source_error.h"
#include "source/unique_fd.h"

namespace vortlen {

namespace {

using File = MemoryIssueSource::File;

// One thing the folder walk found for the workers: a folder that is an issue, or a regular file
// to be recognised by its content.
struct Task {
    std::string place;
    bool folder_issue = false;
    bool through_link = false;  // the entry is a link to a regular file beneath the shelf
    std::string problem;        // why a folder could not be listed, in the walk's order
};

// The place the walk's hook is given each task at, for tests (a swap made between the two).
std::function<void(const std::string&)>& walk_seam() {
    static std::function<void(const std::string&)> seam;
    return seam;
}

constexpr const char* kChanged = kPlaceChanged;

std::string opening_failed(int error) { return place_opening_failed(error); }

// The tasks as the folder walk finds them, given to the pool while it goes on; each task's
// outcome beside it, where it stays as more are added (a deque), or handed on in order (`order`).
// The pool is the last member, so that its workers have ended before anything they use goes.
class TaskQueue {
public:
    // Runs a task, given its number in the walk's order (from 0).
    using Run = std::function<void(const Task&, std::size_t, TaskOutcome&)>;
    TaskQueue(unsigned workers, Run run, WalkOrder* order)
        : run_(std::move(run)), order_(order), pool_(workers) {}

    // Hands the tasks found since the last time to the pool.
    void add(std::vector<Task>& found) {
        for (Task& task : found) {
            const std::size_t index = outcomes_.size();
            TaskOutcome& outcome = outcomes_.emplace_back();
            if (order_ != nullptr) order_->add();
            auto held = std::make_shared<const Task>(std::move(task));
            pool_.submit(
                [this, held, index, &outcome] {
                    if (order_ != nullptr) order_->wait_turn(index);
                    // Nothing that one file does may end the walk: whatever it throws is its
                    // problem.
                    try {
                        run_(*held, index, outcome);
                    } catch (...) {
                        outcome.problems.push_back({held->place, current_exception_words()});
                    }
                    if (order_ != nullptr) order_->done(index, outcome);
                },
                {});
        }
        found.clear();
    }
    // No task follows: runs what is left, on this thread too, and returns once all have ended.
    std::deque<TaskOutcome>& finish() {
        pool_.finish();
        return outcomes_;
    }

private:
    Run run_;
    WalkOrder* order_;
    std::deque<TaskOutcome> outcomes_;
    WorkerPool pool_;
};

// The walk of the folders, on one thread: what is there, in a fixed order, within the bounds.
class FolderWalk {
public:
    FolderWalk(int root, const ShelfBounds& bounds, TaskQueue& queue, RunBudget& run)
        : tasks(queue), root_(root), bounds_(bounds), run_(run) {}

    void walk(int folder, const std::string& place, int depth) {
        int error = 0;
        walk_entries(folder, entries_of(folder, error), place, depth);
    }

    TaskQueue& tasks;
    bool cut_short() const { return cut_short_; }
    std::uint64_t files() const { return files_; }
    std::uint64_t bytes() const { return bytes_; }

private:
    // The folder's entries `names`, read once, looked at in their order.
    void walk_entries(int folder, const std::vector<std::string>& names, const std::string& place,
                      int depth) {
        for (const std::string& name : names) {
            if (cut_short_) break;
            look_at(folder, joined_place(place, name), name, depth);
            if (found_.size() >= kBatch) tasks.add(found_);
        }
        tasks.add(found_);
    }

    // The folder's entries but "." and ".." and the hidden ones, in natural order; `error` the
    // errno of a listing that failed, else 0.
    static std::vector<std::string> entries_of(int folder, int& error) {
        std::vector<FolderEntry> entries;
        std::vector<std::string> names;
        error = 0;
        if (!list_folder(folder, true, entries, error)) return names;
        for (FolderEntry& entry : entries) names.push_back(std::move(entry.name));
        // In the order of the places, so that the tasks are found in the order of the shelf.
        std::sort(names.begin(), names.end(), natural_less);
        return names;
    }

    // Counts a file in, where it fits within the bounds.
    bool counted(std::uint64_t size) {
        if (files_ + 1 > bounds_.max_files || bytes_ + size > bounds_.max_bytes) {
            cut_short_ = true;
            return false;
        }
        ++files_;
        bytes_ += size;
        run_.add_found(1, size);
        return true;
    }

    // A folder (or an entry of one) that could not be listed or looked at: a problem, in its
    // place in the walk. One that is gone meanwhile is nothing.
    void cannot_list(const std::string& place, int error) {
        if (error != ENOENT)
            found_.push_back({place, false, false, "cannot be listed: " + errno_words(error)});
    }

    void look_at(int folder, const std::string& place, const std::string& name, int depth) {
        struct stat status {};
        if (::fstatat(folder, name.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0) {
            cannot_list(place, errno);
            return;
        }
        if (S_ISDIR(status.st_mode)) {
            if (depth >= bounds_.max_folder_depth) return;
            const UniqueFd inner(::openat(folder, name.c_str(),
                                          O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_NONBLOCK |
                                              O_CLOEXEC));
            if (!inner) {
                cannot_list(place, errno);
                return;
            }
            int error = 0;
            const std::vector<std::string> names = entries_of(inner.get(), error);
            if (error != 0) {
                cannot_list(place, error);
                return;
            }
            if (folder_holds_index(inner.get(), names, place)) {
                found_.push_back({place, true, false, {}});
                return;
            }
            walk_entries(inner.get(), names, place, depth + 1);
            return;
        }
        bool through_link = false;
        if (S_ISLNK(status.st_mode)) {
            // Followed only to a regular file beneath the shelf; a link to a folder is not walked.
            int error = 0;
            const UniqueFd target = open_link_beneath(root_, place, error);
            if (!target || ::fstat(target.get(), &status) != 0) return;
            through_link = true;
        }
        if (!S_ISREG(status.st_mode)) return;
        if (!counted(static_cast<std::uint64_t>(status.st_size))) return;
        found_.push_back({place, false, through_link, {}});
    }

    // A folder holds INDEX.DOC as the file services find it: among its entries `names`, those the
    // directory source gives (anything there but a folder; a link only where it leads beneath).
    bool folder_holds_index(int folder, const std::vector<std::string>& names,
                            const std::string& place) const {
        for (const std::string& name : names) {
            if (!is_index_name(name)) continue;
            struct stat status {};
            if (::fstatat(folder, name.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0) continue;
            if (S_ISLNK(status.st_mode)) {
                int error = 0;
                const UniqueFd target = open_link_beneath(root_, joined_place(place, name), error);
                if (!target || ::fstat(target.get(), &status) != 0) continue;
            }
            if (!S_ISDIR(status.st_mode)) return true;
        }
        return false;
    }

    // Tasks are handed to the workers this many at a time, and at the end of each folder.
    static constexpr std::size_t kBatch = 32;

    std::vector<Task> found_;  // found and not yet handed over
    int root_ = -1;
    const ShelfBounds& bounds_;
    RunBudget& run_;
    std::uint64_t files_ = 0;
    std::uint64_t bytes_ = 0;
    bool cut_short_ = false;
};

void read_task(const std::string& path, int root, const Task& task, const ShelfBounds& bounds,
               const WalkSearch* search, FileBudget& budget, TaskOutcome& outcome) {
    if (!task.problem.empty()) {
        outcome.problems.push_back({task.place, task.problem});
        return;
    }
    TaskWork work(bounds, search, native_archives(), outcome, &budget);
    if (const auto& seam = walk_seam()) seam(task.place);
    if (task.folder_issue) {
        try {
            const DirectorySource folder(open_shelf_folder(root, task.place),
                                         joined_place(path, task.place),
                                         DirectorySource::Hidden::kLeftOut);
            // Its files were not counted by the folder walk: charged as they are read.
            work.add_issue(task.place, folder, &budget);
            if (!outcome.issues.empty()) outcome.issues.back().folder = true;
        } catch (const SourceError& error) {
            outcome.problems.push_back({task.place, error.what()});
        }
        return;
    }
    try {
        const UniqueFd file = open_shelf_file(root, task.place, task.through_link);
        IssueFile content = read_issue_file(file.get(), &budget);
        if (content.kind == IssueFile::Kind::kArchive) {
            work.look_at_archive(std::move(content.members), task.place, 1);
        } else if (content.kind == IssueFile::Kind::kDiskImage) {
            work.add_image(task.place, *content.image);
        }
    } catch (const SourceError& error) {
        outcome.problems.push_back({task.place, error.what()});
    }
    work.name_zero_filled();
}

// Reads task `index` within its own budget and its share of the run's.
void run_task(const std::string& path, int root, const Task& task, std::size_t index,
              const ShelfBounds& bounds, const WalkSearch* search, RunBudget& run,
              TaskOutcome& outcome) {
    read_within_budget(run, index, task.place, bounds, outcome, [&](FileBudget& budget) {
        read_task(path, root, task, bounds, search, budget, outcome);
    });
}

}  // namespace

std::string place_opening_failed(int error) {
    switch (error) {
        case ELOOP:
        case ENOTDIR:
        case EXDEV:
            return kPlaceChanged;
        default:
            return errno_words(error);
    }
}

UniqueFd open_link_beneath(int root, const std::string& place, int& error) {
    const std::size_t slash = place.rfind('/');
    const std::string_view leaf =
        slash == std::string::npos ? std::string_view(place) : std::string_view(place).substr(slash + 1);
    // The folders on the way are folders still, not links.
    UniqueFd parent;
    if (slash != std::string::npos) {
        parent = open_steps_beneath(root, std::string_view(place).substr(0, slash),
                                    O_PATH | O_DIRECTORY, error);
        if (!parent) return {};
    }
    // Resolved from the shelf's folder where the kernel takes the place whole, else from its own.
    UniqueFd target = open_resolved_beneath(root, place, O_PATH, true, error);
    if (!target && error == ENAMETOOLONG && parent) {
        target = open_resolved_beneath(parent.get(), std::string(leaf), O_PATH, true, error);
    }
    // Without openat2 no link is followed at all.
    if (!target && error == ENOSYS) error = ELOOP;
    return target;
}

UniqueFd open_shelf_file(int root, const std::string& place, bool through_link) {
    int error = 0;
    // A look without opening first: a device or a FIFO put in the file's place is never opened.
    const UniqueFd look = through_link ? open_link_beneath(root, place, error)
                                       : open_steps_beneath(root, place, O_PATH, error);
    if (!look) throw SourceError(opening_failed(error));
    struct stat seen {};
    if (::fstat(look.get(), &seen) != 0) throw SourceError(errno_words(errno));
    if (!S_ISREG(seen.st_mode)) throw SourceError(kChanged);
    // Then the very file looked at, through its descriptor; where /proc is not there, the place
    // again, which must be that same file.
    constexpr int kRead = O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
    const std::string itself = "/proc/self/fd/" + std::to_string(look.get());
    UniqueFd file(::open(itself.c_str(), kRead));
    if (!file) {
        file = through_link ? open_resolved_beneath(root, place, kRead, true, error)
                            : open_steps_beneath(root, place, kRead, error);
        if (!file) throw SourceError(opening_failed(error));
    }
    struct stat opened {};
    if (::fstat(file.get(), &opened) != 0) throw SourceError(errno_words(errno));
    if (!S_ISREG(opened.st_mode) || opened.st_dev != seen.st_dev || opened.st_ino != seen.st_ino) {
        throw SourceError(kChanged);
    }
    return file;
}

UniqueFd open_shelf_folder(int root, const std::string& place) {
    int error = 0;
    UniqueFd folder = open_steps_beneath(root, place, O_RDONLY | O_DIRECTORY | O_NONBLOCK, error);
    if (!folder) throw SourceError(opening_failed(error));
    return folder;
}

void between_walk_and_opening(std::function<void(const std::string& place)> seam) {
    walk_seam() = std::move(seam);
}

WalkOutcome walk_folder(const std::string& path, const ShelfBounds& bounds,
                        const WalkSearch* search) {
    int error = 0;
    const UniqueFd root = open_host_path(path, O_RDONLY | O_DIRECTORY, error);
    if (!root) throw SourceError(errno_words(error));
    return walk_folder(root.get(), path, bounds, search);
}

WalkOutcome walk_folder(int root, const std::string& path, const ShelfBounds& bounds,
                        const WalkSearch* search) {
    // The workers start on the files while the folders are still being read; the folder walk
    // keeps one processor busy itself, and once it is done takes tasks too. The run's budget
    // outlives the pool, whose tasks charge it.
    RunBudget run(bounds);
    std::optional<WalkOrder> order;
    if (search != nullptr && search->in_order) {
        order.emplace(search->in_order, search->window, search->window_bytes, search->first);
    }
    TaskQueue tasks(
        std::max(1u, processors_available() - 1),
        [&](const Task& task, std::size_t index, TaskOutcome& outcome) {
            run_task(path, root, task, index, bounds, search, run, outcome);
        },
        order ? &*order : nullptr);
    FolderWalk folders(root, bounds, tasks, run);
    folders.walk(root, "", 0);
    std::deque<TaskOutcome>& outcomes = tasks.finish();
    if (order) {
        order->rethrow();
        search->most_waiting = order->most_waiting();
        search->most_waiting_bytes = order->most_waiting_bytes();
        outcomes.clear();
    }
    WalkOutcome walk =
        gathered(outcomes, bounds, folders.files(), folders.bytes(), folders.cut_short());
    walk.files_read = run.files_counted();
    walk.bytes_read = run.bytes_counted();
    return walk;
}

const ArchiveReading& native_archives() {
    static const ArchiveReading reading{looks_like_archive, read_archive_bytes};
    return reading;
}

}  // namespace vortlen
