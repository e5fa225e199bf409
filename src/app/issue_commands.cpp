#include "app/issue_commands.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <memory>
#include <optional>
#include <set>
#include <vector>

#include "app/pending_file.h"
#include "app/reports.h"
#include "console/errors.h"
#include "console/file_errors.h"
#include "source/errno_words.h"
#include "source/folder_beneath.h"
#include "source/unique_fd.h"

namespace vortlen {

namespace {

// The list of files, or nullopt after one line on `err` when even that cannot be read.
std::optional<std::vector<SourceEntry>> entries_of(const IssueSource& issue,
                                                   const std::string& issue_path, std::FILE* err) {
    try {
        return issue.list();
    } catch (const FatalError& error) {
        report(err, issue_path, error.detail);
        return std::nullopt;
    }
}

// Names on `err` what the source as a whole lacks (an image cut short); false when it lacks
// nothing.
bool name_damage(const IssueSource& issue, const std::string& issue_path, std::FILE* err) {
    const std::vector<std::string> damage = issue.damage();
    for (const std::string& words : damage) report(err, issue_path, words);
    return !damage.empty();
}

// A name that stays a file directly inside the directory it is written to.
bool stays_inside(const std::string& name) {
    return !name.empty() && name != "." && name != ".." &&
           name.find_first_of(std::string_view("/\0", 2)) == std::string::npos;
}

// Opens (making it first if missing, with any folders missing above it, as mkdir -p does) the
// directory files are extracted into.
UniqueFd open_target(const std::string& directory, std::FILE* err) {
    int error = 0;
    UniqueFd target = make_host_folders(directory, error);
    if (!target) report(err, directory, errno_words(error));
    return target;
}

bool write_all(int fd, const std::uint8_t* bytes, std::size_t count) {
    while (count > 0) {
        const ssize_t written = ::write(fd, bytes, count);
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return false;
        bytes += written;
        count -= static_cast<std::size_t>(written);
    }
    return true;
}

// What became of one file: written whole; not, as the issue could not give it (the other files
// may still be written); not, as the directory could not take it (nor will it take the others).
enum class Copied { kWhole, kUnreadable, kUnwritable };

// Copies `from` into the new file `to`; on failure, one line on `err`.
Copied copy_bytes(ByteSource& from, int to, const std::string& issue_path, const std::string& name,
                  const std::string& problem, const std::string& target_path, std::FILE* err) {
    std::array<std::uint8_t, 64 * 1024> buffer{};
    for (;;) {
        const ssize_t got = from.read(buffer.data(), buffer.size());
        if (got < 0) {
            const FatalError error = file_error(static_cast<int>(-got), 0, name);
            // The listing's word for the damage (which sector) says more than the read error.
            report(err, issue_path,
                   problem.empty() ? error.detail
                                   : printable_file_name(name) + ": not written: " + problem);
            return Copied::kUnreadable;
        }
        if (!write_all(to, buffer.data(), static_cast<std::size_t>(got))) {
            report(err, target_path, errno_words(errno));
            return Copied::kUnwritable;
        }
        if (static_cast<std::size_t>(got) < buffer.size()) return Copied::kWhole;
    }
}

void report_taken(const std::string& target_path, int error, std::FILE* err) {
    report(err, target_path,
           error == EEXIST ? "already exists; nothing was overwritten" : errno_words(error));
}

// Extracts one file; on failure, one line on `err`. It is written unnamed (or under a name no
// member has) and named only when complete, so nothing short ever stands under its name.
Copied extract_one(const IssueSource& issue, const SourceEntry& entry, int target,
                   const std::set<std::string>& names, const std::string& issue_path,
                   const std::string& directory, std::FILE* err) {
    const std::string target_path = directory + "/" + entry.name;
    std::unique_ptr<ByteSource> from;
    try {
        from = issue.open(entry.name, 0);
    } catch (const FatalError& error) {
        report(err, issue_path, error.detail);
        return Copied::kUnreadable;
    }
    if (!from) {
        report(err, issue_path, printable_file_name(entry.name) + ": gone while extracting");
        return Copied::kUnreadable;
    }
    // Said before any byte is copied; the naming checks again, for a file made meanwhile.
    struct stat there {};
    if (::fstatat(target, entry.name.c_str(), &there, AT_SYMLINK_NOFOLLOW) == 0) {
        report_taken(target_path, EEXIST, err);
        return Copied::kUnwritable;
    }
    PendingFile to(target, names);
    if (to.fd() < 0) {
        report_taken(target_path, errno, err);
        return Copied::kUnwritable;
    }
    const Copied copied =
        copy_bytes(*from, to.fd(), issue_path, entry.name, entry.problem, target_path, err);
    if (copied != Copied::kWhole) return copied;
    if (!to.name_as(entry.name)) {
        report_taken(target_path, errno, err);
        return Copied::kUnwritable;
    }
    return Copied::kWhole;
}

}  // namespace

int list_issue(const IssueSource& issue, const std::string& issue_path, std::FILE* out,
               std::FILE* err) {
    const std::optional<std::vector<SourceEntry>> entries = entries_of(issue, issue_path, err);
    if (!entries) return 1;
    int status = name_damage(issue, issue_path, err) ? 1 : 0;
    for (const SourceEntry& entry : *entries) {
        const std::string shown_name = printable_file_name(entry.name);
        write_output(out, shown_name + "\t" + std::to_string(entry.size) + "\n");
        if (entry.problem.empty()) continue;
        report(err, issue_path, shown_name + ": " + entry.problem);
        status = 1;
    }
    return output_complete(out, err) ? status : kTroubleStatus;
}

int extract_issue(const IssueSource& issue, const std::string& issue_path,
                  const std::string& directory, std::FILE* err) {
    const std::optional<std::vector<SourceEntry>> entries = entries_of(issue, issue_path, err);
    if (!entries) return 1;
    // Every name is looked at before anything is written. Of two files of one name, the first
    // is the one the name opens: the later is not written.
    std::set<std::string> names;
    std::vector<bool> named_before(entries->size(), false);
    for (std::size_t index = 0; index < entries->size(); ++index) {
        const SourceEntry& entry = (*entries)[index];
        if (!stays_inside(entry.name)) {
            report(err, issue_path,
                   printable_file_name(entry.name) + ": a name that cannot be written into " +
                       printable_file_name(directory));
            return 1;
        }
        named_before[index] = !names.insert(entry.name).second;
    }
    const UniqueFd target = open_target(directory, err);
    if (!target) return 1;
    // A file the issue cannot give leaves the others to be written: each is said, and the status
    // says that not everything was. A directory that cannot take a file ends the extraction.
    int status = name_damage(issue, issue_path, err) ? 1 : 0;
    for (std::size_t index = 0; index < entries->size(); ++index) {
        const SourceEntry& entry = (*entries)[index];
        if (named_before[index]) {
            report(err, issue_path,
                   printable_file_name(entry.name) +
                       ": not written: an earlier file has the same name");
            status = 1;
            continue;
        }
        const Copied copied =
            extract_one(issue, entry, target.get(), names, issue_path, directory, err);
        if (copied == Copied::kUnwritable) return 1;
        if (copied == Copied::kUnreadable) status = 1;
    }
    return status;
}

}  // namespace vortlen
