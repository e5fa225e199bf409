#include "console/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "console/errors.h"
#include "console/file_names.h"

namespace vortlen {

namespace {

constexpr int kNoFile = -1;

// Opens the resolved entry read-only. Returns kNoFile where there is no such file: no entry, an
// entry gone since the listing, or an entry that is a directory.
int open_resolved(const ResolvedName& resolved, int location) {
    if (!resolved.entry) return kNoFile;
    const int fd = ::open(resolved.entry->c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ENOENT) return kNoFile;
        throw file_error(errno, location, resolved.name);
    }
    struct stat status {};
    if (::fstat(fd, &status) != 0) {
        const int fstat_errno = errno;
        ::close(fd);
        throw file_error(fstat_errno, location, resolved.name);
    }
    if (S_ISDIR(status.st_mode)) {
        ::close(fd);
        return kNoFile;
    }
    return fd;
}

}  // namespace

std::unique_ptr<TextReader> open_text_file(std::string_view name, int location) {
    const ResolvedName resolved = resolve_file_name(name, location);
    const int fd = open_resolved(resolved, location);
    if (fd == kNoFile) throw file_error(ENOENT, location, resolved.name);
    return std::make_unique<TextReader>(std::make_unique<FdSource>(fd), resolved.name, location);
}

std::unique_ptr<RecordFile> open_record_file(std::string_view name, int location) {
    const ResolvedName resolved = resolve_file_name(name, location);
    return std::make_unique<RecordFile>(open_resolved(resolved, location), resolved.name);
}

}  // namespace vortlen
