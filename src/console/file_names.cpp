#include "console/file_names.h"

#include <dirent.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>

#include "console/errors.h"
#include "console/file_errors.h"

namespace vortlen {

namespace {

char upper_ascii(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

bool same_ignoring_case(std::string_view entry, std::string_view normalised) {
    if (entry.size() != normalised.size()) return false;
    for (std::size_t i = 0; i < entry.size(); ++i) {
        if (upper_ascii(entry[i]) != normalised[i]) return false;
    }
    return true;
}

// A directory is no file; d_type says so for most file systems, a stat settles the rest (and
// follows a symbolic link to what it names).
bool is_directory(DIR* directory, const dirent& entry) {
    if (entry.d_type == DT_DIR) return true;
    if (entry.d_type != DT_UNKNOWN && entry.d_type != DT_LNK) return false;
    struct stat status {};
    if (fstatat(dirfd(directory), entry.d_name, &status, 0) != 0) return false;
    return S_ISDIR(status.st_mode);
}

// Owns the open directory stream for the length of one search.
class DirectoryListing {
public:
    explicit DirectoryListing(DIR* directory) : directory_(directory) {}
    ~DirectoryListing() { closedir(directory_); }
    DirectoryListing(const DirectoryListing&) = delete;
    DirectoryListing& operator=(const DirectoryListing&) = delete;
    DIR* get() const { return directory_; }

private:
    DIR* directory_ = nullptr;
};

std::optional<std::string> find_entry(const std::string& normalised, int location) {
    DIR* const opened = opendir(".");
    if (opened == nullptr) throw file_error(errno, location, normalised);
    const DirectoryListing listing(opened);
    std::optional<std::string> best;
    for (;;) {
        errno = 0;  // readdir tells the end of the listing from a failure only through errno
        const dirent* const entry = readdir(listing.get());
        if (entry == nullptr) {
            if (errno != 0) throw file_error(errno, location, normalised);
            break;
        }
        const std::string_view entry_name(entry->d_name);
        if (!same_ignoring_case(entry_name, normalised)) continue;
        if (is_directory(listing.get(), *entry)) continue;
        if (entry_name == normalised) return std::string(entry_name);
        if (!best || entry_name < *best) best = std::string(entry_name);
    }
    return best;
}

}  // namespace

std::string normalise_file_name(std::string_view name) {
    const std::size_t end = name.find_last_not_of(' ');
    std::string normalised(name.substr(0, end == std::string_view::npos ? 0 : end + 1));
    for (char& c : normalised) c = upper_ascii(c);
    return normalised;
}

bool names_no_file(std::string_view normalised) {
    return normalised.find('/') != std::string_view::npos ||
           normalised.find('\0') != std::string_view::npos || normalised == "." ||
           normalised == "..";
}

ResolvedName resolve_file_name(std::string_view name, int location) {
    ResolvedName resolved{normalise_file_name(name), std::nullopt};
    if (resolved.name.empty()) throw bad_file_name_error(location);
    if (names_no_file(resolved.name)) return resolved;
    resolved.entry = find_entry(resolved.name, location);
    return resolved;
}

}  // namespace vortlen
