// Reading beneath a folder of the host through its descriptor, the one place for it: opening by
// the kernel's resolution (openat2), opening a place a step at a time without following links,
// whatever its length, listing a folder's entries, and joining places.
#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <string>
#include <string_view>
#include <vector>

#include "source/unique_fd.h"

namespace vortlen {

// `name` beneath the folder `root`, opened with `flags` by the kernel's resolution: never above
// `root`, never through a magic link of /proc, and through no symbolic link at all unless
// `links`. Retried where the kernel asks (a rename raced the lookup), a few times. Empty with
// `error` set where it cannot be opened: ENOSYS where the kernel has no openat2 (before Linux
// 5.6, some sandboxes), ENAMETOOLONG for a name longer than the kernel takes whole.
UniqueFd open_resolved_beneath(int root, const std::string& name, int flags, bool links,
                               int& error);

// `place` (steps joined by "/") beneath the folder `folder`, opened a step at a time: each step
// but the last a folder that is no link, the last opened with `flags | O_NOFOLLOW`. Beneath by
// construction and of any length, each step no longer than a name. Empty with `error` set where
// it cannot be opened (ELOOP or ENOTDIR where a step is a link or no folder).
UniqueFd open_steps_beneath(int folder, std::string_view place, int flags, int& error);

// `path`, a path of the host as given (the command line's), opened with `flags` as the kernel
// opens it: links followed, ".." taken, a trailing "/" asking for a folder. Of any length: where
// the kernel finds the path too long to take whole, it is opened a step at a time from "/" or
// the current folder, each step a folder followed as the kernel would follow it. Empty with
// `error` set where it cannot be opened.
UniqueFd open_host_path(const std::string& path, int flags, int& error);

// The folder at `path`, a path of the host as given, made first where missing with every folder
// missing above it (as mkdir -p makes them), then opened to be read; of any length, made and
// opened a step at a time, links on the way followed. Empty with `error` set where it cannot be.
UniqueFd make_host_folders(const std::string& path, int& error);

// The file at `path` looked at as stat (or, not `follow`ing a last link, lstat) looks, of any
// length; 0, else the errno.
int look_at_host_path(const std::string& path, struct stat& status, bool follow = true);

// What a folder's listing says an entry is, without following it.
enum class EntryKind { kFolder, kLink, kOther };

struct FolderEntry {
    std::string name;
    EntryKind kind = EntryKind::kOther;
};

// The entries of the folder open on `folder` ("." and ".." left out; where `hidden_left_out`,
// every name starting with "." too), in byte order. False with `error` set where the folder
// cannot be listed; it is read from its start whatever was read of it before.
bool list_folder(int folder, bool hidden_left_out, std::vector<FolderEntry>& entries, int& error);

// True for a name that starts with ".": no entry of a shelf's folders, no file of an issue on a
// shelf, as no member of an archive there.
inline bool is_hidden_name(std::string_view name) { return !name.empty() && name.front() == '.'; }

// `folder` and `name` joined by one "/" (`name` alone where `folder` is empty).
std::string joined_place(std::string_view folder, std::string_view name);

// `path`'s steps, split at "/", the empty ones and "." left out, as a folder's path takes them.
std::vector<std::string_view> place_steps(std::string_view path);

}  // namespace vortlen
