#include "source/directory_source.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <deque>
#include <string_view>

#include "console/errors.h"
#include "console/file_errors.h"
#include "console/text_file.h"
#include "source/errno_words.h"
#include "source/fd_source.h"
#include "source/folder_beneath.h"
#include "source/source_error.h"

namespace vortlen {

namespace {

// As many links as the kernel follows in one path before it gives up with ELOOP.
constexpr int kMaxLinks = 40;

// The opening of a file for reading: never waiting (a FIFO would wait for a writer), never
// making a terminal the program's own.
constexpr int kReadFlags = O_RDONLY | O_NONBLOCK | O_NOCTTY;

// A name that stands for one entry of the directory itself.
bool is_entry_name(const std::string& name) {
    return !name.empty() && name != "." && name != ".." &&
           name.find_first_of(std::string_view("/\0", 2)) == std::string::npos;
}

// Puts the components of `path` (split at "/", empty ones dropped) in front of `todo`.
void push_front_components(std::deque<std::string>& todo, std::string_view path) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (start <= path.size()) {
        const std::size_t end = std::min(path.find('/', start), path.size());
        if (end > start) parts.emplace_back(path.substr(start, end - start));
        start = end + 1;
    }
    todo.insert(todo.begin(), parts.begin(), parts.end());
}

// The target of the symbolic link open (O_PATH) on `link`; false with `error` set on failure.
bool read_link(int link, std::string& target, int& error) {
    std::string buffer(256, '\0');
    for (;;) {
        const ssize_t got = readlinkat(link, "", buffer.data(), buffer.size());
        if (got < 0) {
            error = errno;
            return false;
        }
        if (static_cast<std::size_t>(got) < buffer.size()) {
            buffer.resize(static_cast<std::size_t>(got));
            target = std::move(buffer);
            return true;
        }
        buffer.resize(buffer.size() * 2);
    }
}

// Opens `name` beneath `root` with `flags`, following links only while they stay beneath it:
// each component is opened without following, each link read and its target walked in turn.
// An absolute target, or a ".." that would climb above `root`, is EXDEV, as with the kernel.
UniqueFd walk_beneath(int root, const std::string& name, int flags, int& error) {
    std::vector<UniqueFd> entered;  // the directories walked into below root
    std::deque<std::string> todo;
    push_front_components(todo, name);
    int links = 0;
    const auto here = [&] { return entered.empty() ? root : entered.back().get(); };
    while (!todo.empty()) {
        const std::string part = std::move(todo.front());
        todo.pop_front();
        if (part == ".") continue;
        if (part == "..") {
            if (entered.empty()) {
                error = EXDEV;
                return {};
            }
            entered.pop_back();
            continue;
        }
        UniqueFd step(openat(here(), part.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
        struct stat status {};
        if (!step || fstat(step.get(), &status) != 0) {
            error = errno;
            return {};
        }
        if (S_ISLNK(status.st_mode)) {
            std::string target;
            if (++links > kMaxLinks) {
                error = ELOOP;
                return {};
            }
            if (!read_link(step.get(), target, error)) return {};
            if (target.empty() || target.front() == '/') {
                error = target.empty() ? ENOENT : EXDEV;
                return {};
            }
            push_front_components(todo, target);
            continue;
        }
        if (todo.empty()) {
            if ((flags & O_PATH) != 0) return step;
            UniqueFd opened(openat(here(), part.c_str(), flags | O_NOFOLLOW | O_CLOEXEC));
            if (!opened) error = errno;
            return opened;
        }
        if (!S_ISDIR(status.st_mode)) {
            error = ENOTDIR;
            return {};
        }
        entered.push_back(std::move(step));
    }
    // The walk ended in a directory (a link to "." or "sub/.."): open that, so it shows as one.
    UniqueFd self(
        openat(here(), ".", (flags & O_PATH) != 0 ? O_PATH | O_CLOEXEC : flags | O_CLOEXEC));
    if (!self) error = errno;
    return self;
}


// True where this kernel keeps openat2's promise (it is missing before Linux 5.6, and some
// sandboxes refuse the call).
bool kernel_resolution_works(int root) {
    int error = 0;
    return static_cast<bool>(open_resolved_beneath(root, ".", O_PATH, true, error));
}

UniqueFd open_directory(const std::string& path) {
    int error = 0;
    UniqueFd directory = open_host_path(path, O_RDONLY | O_DIRECTORY | O_NONBLOCK, error);
    if (!directory) throw SourceError(errno_words(error));
    return directory;
}

}  // namespace

DirectorySource::DirectorySource(const std::string& path)
    : directory_(open_directory(path)),
      path_(path),
      resolution_(kernel_resolution_works(directory_.get()) ? Resolution::kKernel
                                                            : Resolution::kByHand) {}

DirectorySource::DirectorySource(const std::string& path, Resolution forced)
    : directory_(open_directory(path)), path_(path), resolution_(forced) {}

DirectorySource::DirectorySource(UniqueFd directory, std::string shown, Hidden hidden)
    : directory_(std::move(directory)),
      path_(std::move(shown)),
      resolution_(kernel_resolution_works(directory_.get()) ? Resolution::kKernel
                                                            : Resolution::kByHand),
      hidden_left_out_(hidden == Hidden::kLeftOut) {}

std::vector<std::string> DirectorySource::names(int location) const {
    std::vector<FolderEntry> entries;
    int error = 0;
    if (!list_folder(directory_.get(), hidden_left_out_, entries, error)) {
        throw file_error(error, location, path_);
    }
    std::vector<std::string> found;
    for (FolderEntry& entry : entries) {
        if (entry.kind == EntryKind::kFolder) continue;
        if (entry.kind == EntryKind::kLink && !link_names_a_file(entry.name)) continue;
        found.push_back(std::move(entry.name));
    }
    return found;
}

namespace {

// A name that could not be reached: no file where that is what the failure means, else the
// error it is.
std::unique_ptr<ByteSource> no_file_or_error(int error, int location, const std::string& name) {
    switch (error) {
        case ENOENT:
        case ENOTDIR:
        case EXDEV:  // a link leading outside the issue, as if the name were not there
            return nullptr;
        case ENXIO:  // a socket, or a device with nothing behind it
            throw not_regular_file_error(location, name);
        default:
            throw file_error(error, location, name);
    }
}

}  // namespace

std::unique_ptr<ByteSource> DirectorySource::open(const std::string& name, int location) const {
    if (!is_entry_name(name) || (hidden_left_out_ && is_hidden_name(name))) return nullptr;
    int error = 0;
    // First a look without opening: a device is never opened, a FIFO never waited on.
    struct stat found {};
    {
        const UniqueFd place = beneath(name, O_PATH, error);
        if (!place) return no_file_or_error(error, location, name);
        if (fstat(place.get(), &found) != 0) throw file_error(errno, location, name);
    }
    if (S_ISDIR(found.st_mode)) return nullptr;
    if (!S_ISREG(found.st_mode)) throw not_regular_file_error(location, name);
    UniqueFd file = beneath(name, kReadFlags, error);
    if (!file) return no_file_or_error(error, location, name);
    // What was opened is looked at again: the entry may have been replaced in between.
    struct stat opened {};
    if (fstat(file.get(), &opened) != 0) throw file_error(errno, location, name);
    if (S_ISDIR(opened.st_mode)) return nullptr;
    if (!S_ISREG(opened.st_mode)) throw not_regular_file_error(location, name);
    return std::make_unique<FdSource>(file.release());
}

bool DirectorySource::link_names_a_file(const std::string& name) const {
    int error = 0;
    const UniqueFd place = beneath(name, O_PATH, error);
    if (!place) {
        // Missing, or outside the issue: as if there were no such entry. A loop, or a link that
        // may not be followed, stays, so that opening it says what it is.
        return error != ENOENT && error != ENOTDIR && error != EXDEV;
    }
    struct stat status {};
    return fstat(place.get(), &status) != 0 || !S_ISDIR(status.st_mode);
}

std::vector<SourceEntry> DirectorySource::list() const {
    std::vector<SourceEntry> entries;
    for (std::string& name : names(0)) {
        int error = 0;
        const UniqueFd place = beneath(name, O_PATH, error);
        struct stat status {};
        if (!place || fstat(place.get(), &status) != 0 || !S_ISREG(status.st_mode)) continue;
        entries.push_back(
            SourceEntry{std::move(name), static_cast<std::uint64_t>(status.st_size), {}});
    }
    return entries;
}

UniqueFd DirectorySource::beneath(const std::string& name, int flags, int& error) const {
    if (resolution_ == Resolution::kKernel) {
        return open_resolved_beneath(directory_.get(), name, flags, true, error);
    }
    return walk_beneath(directory_.get(), name, flags, error);
}

}  // namespace vortlen
