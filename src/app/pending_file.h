// A file being extracted: written where no name shows it, and given its name only once it is
// complete, never over a file that is there. So a failed read, a full disk or a signal that ends
// the program never leaves part of a file under a member's name, nor a file under any other.
#pragma once

#include <set>
#include <string>

namespace vortlen {

class PendingFile {
public:
    enum class Kind : unsigned char {
        kAny,            // unnamed where the file system has such files, else kTemporaryName
        kTemporaryName,  // under a temporary name, removed by SIGTERM, SIGINT and SIGHUP
    };

    // Opens a new file in the directory open as `directory`: unnamed (O_TMPFILE, which vanishes
    // with the program however it ends), or under a temporary name that none of `names` is,
    // which the three signals remove before they end the program as they would have. fd() is
    // negative, errno set, when neither can be made.
    PendingFile(int directory, const std::set<std::string>& names, Kind kind = Kind::kAny);
    ~PendingFile();  // removes the file unless it was named
    PendingFile(const PendingFile&) = delete;
    PendingFile& operator=(const PendingFile&) = delete;

    int fd() const { return fd_; }
    // Closes the file and gives it `name` in the directory, never over an existing file. False,
    // errno set (EEXIST when something has that name), when it cannot; the file is then gone.
    bool name_as(const std::string& name);

private:
    bool open_unnamed();
    bool open_named(const std::set<std::string>& names);
    void discard();

    int directory_ = -1;
    int fd_ = -1;
    std::string temporary_;  // the temporary name, empty for an unnamed file
};

}  // namespace vortlen
