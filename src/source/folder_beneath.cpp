#include "source/folder_beneath.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>

#if defined(__linux__) && defined(SYS_openat2) && __has_include(<linux/openat2.h>)
#include <linux/openat2.h>
#define VORTLEN_HAS_OPENAT2 1
#endif

namespace vortlen {

namespace {

// Owns an open directory stream.
class DirectoryStream {
public:
    explicit DirectoryStream(DIR* stream) : stream_(stream) {}
    ~DirectoryStream() {
        if (stream_ != nullptr) closedir(stream_);
    }
    DirectoryStream(const DirectoryStream&) = delete;
    DirectoryStream& operator=(const DirectoryStream&) = delete;
    DIR* get() const { return stream_; }

private:
    DIR* stream_ = nullptr;
};

EntryKind kind_of(DIR* stream, const dirent& entry) {
    if (entry.d_type == DT_DIR) return EntryKind::kFolder;
    if (entry.d_type == DT_LNK) return EntryKind::kLink;
    if (entry.d_type != DT_UNKNOWN) return EntryKind::kOther;
    struct stat status {};
    if (fstatat(dirfd(stream), entry.d_name, &status, AT_SYMLINK_NOFOLLOW) != 0) {
        return EntryKind::kOther;
    }
    if (S_ISDIR(status.st_mode)) return EntryKind::kFolder;
    return S_ISLNK(status.st_mode) ? EntryKind::kLink : EntryKind::kOther;
}

}  // namespace

UniqueFd open_resolved_beneath(int root, const std::string& name, int flags, bool links,
                               int& error) {
#ifdef VORTLEN_HAS_OPENAT2
    // How often a lookup that a rename raced is tried before it is given up.
    constexpr int kResolveAttempts = 16;
    open_how how{};
    how.flags = static_cast<std::uint64_t>(flags | O_CLOEXEC);
    how.resolve = RESOLVE_BENEATH | RESOLVE_NO_MAGICLINKS | (links ? 0 : RESOLVE_NO_SYMLINKS);
    for (int attempt = 1;; ++attempt) {
        const long fd = syscall(SYS_openat2, root, name.c_str(), &how, sizeof how);
        if (fd >= 0) return UniqueFd(static_cast<int>(fd));
        if ((errno == EAGAIN || errno == EINTR) && attempt < kResolveAttempts) continue;
        error = errno;
        return {};
    }
#else
    (void)root;
    (void)name;
    (void)flags;
    (void)links;
    error = ENOSYS;
    return {};
#endif
}

UniqueFd open_steps_beneath(int folder, std::string_view place, int flags, int& error) {
    const std::vector<std::string_view> steps = place_steps(place);
    if (steps.empty()) {
        UniqueFd self(openat(folder, ".", flags | O_CLOEXEC));
        if (!self) error = errno;
        return self;
    }
    UniqueFd entered;  // the folder of the step before
    for (std::size_t k = 0; k < steps.size(); ++k) {
        const int at = entered ? entered.get() : folder;
        const std::string step(steps[k]);
        if (step == "..") {  // a place never climbs
            error = EXDEV;
            return {};
        }
        const bool last = k + 1 == steps.size();
        UniqueFd opened(openat(at, step.c_str(),
                               (last ? flags : O_PATH | O_DIRECTORY) | O_NOFOLLOW | O_CLOEXEC));
        if (!opened) {
            error = errno;
            return {};
        }
        if (last) return opened;
        entered = std::move(opened);
    }
    return {};
}

UniqueFd open_host_path(const std::string& path, int flags, int& error) {
    UniqueFd whole(::open(path.c_str(), flags | O_CLOEXEC));
    if (whole || errno != ENAMETOOLONG) {
        if (!whole) error = errno;
        return whole;
    }
    // Too long for the kernel at once: a step at a time, each no longer than a name.
    const bool folder_asked = path.ends_with('/');
    UniqueFd here(::open(path.starts_with('/') ? "/" : ".", O_PATH | O_DIRECTORY | O_CLOEXEC));
    if (!here) {
        error = errno;
        return {};
    }
    std::size_t start = 0;
    for (;;) {
        while (start < path.size() && path[start] == '/') ++start;
        std::size_t end = path.find('/', start);
        if (end == std::string::npos) end = path.size();
        std::size_t next = end;
        while (next < path.size() && path[next] == '/') ++next;
        const bool last = next >= path.size();
        const std::string step = start < end ? path.substr(start, end - start) : ".";
        const int step_flags = last ? flags | (folder_asked ? O_DIRECTORY : 0) : O_PATH | O_DIRECTORY;
        UniqueFd opened(::openat(here.get(), step.c_str(), step_flags | O_CLOEXEC));
        if (!opened) {
            error = errno;
            return {};
        }
        if (last) return opened;
        here = std::move(opened);
        start = next;
    }
}

UniqueFd make_host_folders(const std::string& path, int& error) {
    if (path.empty()) {
        error = ENOENT;
        return {};
    }
    UniqueFd here(::open(path.starts_with('/') ? "/" : ".", O_PATH | O_DIRECTORY | O_CLOEXEC));
    for (const std::string_view part : place_steps(path)) {
        if (!here) break;
        const std::string step(part);
        UniqueFd next(::openat(here.get(), step.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
        if (!next && errno == ENOENT) {
            if (::mkdirat(here.get(), step.c_str(), 0777) != 0 && errno != EEXIST) {
                error = errno;
                return {};
            }
            next = UniqueFd(::openat(here.get(), step.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
        }
        here = std::move(next);
    }
    if (!here) {
        error = errno;
        return {};
    }
    UniqueFd opened(::openat(here.get(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!opened) error = errno;
    return opened;
}

int look_at_host_path(const std::string& path, struct stat& status, bool follow) {
    if (path.empty()) return ENOENT;
    int error = 0;
    const UniqueFd look = open_host_path(path, O_PATH | (follow ? 0 : O_NOFOLLOW), error);
    if (!look) return error;
    return ::fstat(look.get(), &status) == 0 ? 0 : errno;
}

bool list_folder(int folder, bool hidden_left_out, std::vector<FolderEntry>& entries, int& error) {
    entries.clear();
    // A descriptor of its own: a directory stream reads from its descriptor's position. A folder
    // that may be read but not searched (no x) has no "." to open: its own descriptor, which
    // was opened for reading, is listed from its start then.
    UniqueFd listing(openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    const bool shared = !listing && errno == EACCES;
    if (shared) listing = UniqueFd(fcntl(folder, F_DUPFD_CLOEXEC, 0));
    if (!listing) {
        error = errno;
        return false;
    }
    DIR* const opened = fdopendir(listing.get());
    if (opened == nullptr) {
        error = errno;
        return false;
    }
    listing.release();
    const DirectoryStream stream(opened);
    if (shared) rewinddir(stream.get());
    for (;;) {
        errno = 0;  // readdir tells the end of the listing from a failure only through errno
        const dirent* const entry = readdir(stream.get());
        if (entry == nullptr) {
            if (errno == 0) break;
            error = errno;
            return false;
        }
        const std::string_view name(entry->d_name);
        if (name == "." || name == "..") continue;
        if (hidden_left_out && is_hidden_name(name)) continue;
        entries.push_back({std::string(name), kind_of(stream.get(), *entry)});
    }
    std::sort(entries.begin(), entries.end(),
              [](const FolderEntry& a, const FolderEntry& b) { return a.name < b.name; });
    return true;
}

std::string joined_place(std::string_view folder, std::string_view name) {
    std::string joined(folder);
    if (!joined.empty() && !joined.ends_with('/')) joined += '/';
    joined += name;
    return joined;
}

std::vector<std::string_view> place_steps(std::string_view path) {
    std::vector<std::string_view> steps;
    std::size_t start = 0;
    while (start <= path.size()) {
        const std::size_t end = std::min(path.find('/', start), path.size());
        const std::string_view step = path.substr(start, end - start);
        if (!step.empty() && step != ".") steps.push_back(step);
        start = end + 1;
    }
    return steps;
}

}  // namespace vortlen
