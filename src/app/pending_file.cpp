#include "app/pending_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <utility>

namespace vortlen {

namespace {

// The one file under a temporary name being written, for the signal handler: the program
// extracts one file at a time.
volatile std::sig_atomic_t armed = 0;
int armed_directory = -1;
char armed_name[64] = {};

constexpr int kEndingSignals[] = {SIGTERM, SIGINT, SIGHUP};

// Removes the temporary file, then ends the program by the signal as it would have ended.
void remove_and_end(int signal) {
    if (armed != 0) ::unlinkat(armed_directory, armed_name, 0);
    ::raise(signal);  // SA_RESETHAND has given the signal its default action again
}

// Installed whenever a file is to be written under a temporary name, where it is not already;
// a signal the program was started ignoring stays ignored.
void install_handlers() {
    for (const int signal : kEndingSignals) {
        struct sigaction old {};
        if (::sigaction(signal, nullptr, &old) != 0) continue;
        if (old.sa_handler == SIG_IGN || old.sa_handler == remove_and_end) continue;
        struct sigaction action {};
        action.sa_handler = remove_and_end;
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_RESETHAND;
        ::sigaction(signal, &action, nullptr);
    }
}

// Blocks the three signals; returns the mask to restore.
sigset_t block_ending_signals() {
    sigset_t set;
    sigemptyset(&set);
    for (const int signal : kEndingSignals) sigaddset(&set, signal);
    sigset_t previous;
    ::sigprocmask(SIG_BLOCK, &set, &previous);
    return previous;
}

std::string proc_path(int fd) { return "/proc/self/fd/" + std::to_string(fd); }

}  // namespace

PendingFile::PendingFile(int directory, const std::set<std::string>& names, Kind kind)
    : directory_(directory) {
    if (kind == Kind::kAny && open_unnamed()) return;
    open_named(names);
}

PendingFile::~PendingFile() { discard(); }

// An unnamed file is named through /proc/self/fd; without /proc it is of no use.
bool PendingFile::open_unnamed() {
    fd_ = ::openat(directory_, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
    if (fd_ < 0) return false;
    if (::access(proc_path(fd_).c_str(), F_OK) == 0) return true;
    ::close(fd_);
    fd_ = -1;
    return false;
}

bool PendingFile::open_named(const std::set<std::string>& names) {
    install_handlers();
    for (int attempt = 0; attempt < 100; ++attempt) {
        char name[sizeof armed_name];
        std::snprintf(name, sizeof name, ".vortlen-partial-%ld-%d", static_cast<long>(::getpid()),
                      attempt);
        if (names.count(name) != 0) continue;
        // The handler knows the name before the file exists, so no signal can leave it behind.
        const sigset_t previous = block_ending_signals();
        std::memcpy(armed_name, name, sizeof name);
        armed_directory = directory_;
        armed = 1;
        ::sigprocmask(SIG_SETMASK, &previous, nullptr);
        fd_ =
            ::openat(directory_, name, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd_ >= 0) {
            temporary_ = name;
            return true;
        }
        armed = 0;
        if (errno != EEXIST) return false;
    }
    return false;
}

bool PendingFile::name_as(const std::string& name) {
    if (fd_ < 0) return false;
    if (temporary_.empty()) {
        // linkat refuses a name that is there, a link too.
        if (::linkat(AT_FDCWD, proc_path(fd_).c_str(), directory_, name.c_str(),
                     AT_SYMLINK_FOLLOW) != 0) {
            discard();
            return false;
        }
        const int closed = ::close(std::exchange(fd_, -1));
        if (closed != 0) {
            const int error = errno;
            ::unlinkat(directory_, name.c_str(), 0);
            errno = error;
            return false;
        }
        return true;
    }
    if (::close(std::exchange(fd_, -1)) != 0) {
        const int error = errno;
        discard();
        errno = error;
        return false;
    }
    // A rename that never replaces; where the file system cannot promise that, a hard link.
    int renamed =
        ::renameat2(directory_, temporary_.c_str(), directory_, name.c_str(), RENAME_NOREPLACE);
    if (renamed != 0 && (errno == EINVAL || errno == ENOSYS)) {
        renamed = ::linkat(directory_, temporary_.c_str(), directory_, name.c_str(), 0);
    }
    const int error = errno;
    discard();
    errno = error;
    return renamed == 0;
}

// Closes the file if open and removes the temporary name if there is one (after a rename it is
// no longer there).
void PendingFile::discard() {
    const int error = errno;
    if (fd_ >= 0) ::close(std::exchange(fd_, -1));
    if (!temporary_.empty()) {
        ::unlinkat(directory_, temporary_.c_str(), 0);
        armed = 0;
        temporary_.clear();
    }
    errno = error;
}

}  // namespace vortlen
