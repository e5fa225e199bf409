// Opening an issue by its kind, known by its content and never by its name: a directory, a ZIP
// or LHA archive, or a TRS-80 disk image.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "console/issue_source.h"
#include "source/memory_source.h"
#include "source/read_budget.h"

namespace vortlen {

// The issue at `path`. A regular file is an archive when its first bytes say so, else a disk
// image when its content is one (read whole, up to 16 MiB). Throws SourceError when it is missing
// or unreadable ("no such file or directory", "permission denied"), of none of the three kinds
// ("not a directory, archive or TRS-80 disk image"), too large for an image, or damaged beyond
// reading its list of files (the archive's or the image's own words).
std::unique_ptr<IssueSource> open_issue(const std::string& path);

// What a regular file holds, by its content.
struct IssueFile {
    enum class Kind { kArchive, kDiskImage, kNone };
    Kind kind = Kind::kNone;
    std::vector<MemoryIssueSource::File>
        members;                         // an archive's, checked as open_issue checks them
    std::unique_ptr<IssueSource> image;  // a disk image's files
    std::string why_none;                // for kNone: why it is neither
};

// Reads the file open on `fd` (from its start; anything but a regular file is kNone). Throws
// SourceError where a read fails or an archive or image is damaged beyond reading its files; an
// archive's members are charged to `budget` as they come out; without one, to a budget of the
// file's own (as one file found on a shelf has), a budget spent then being its SourceError.
IssueFile read_issue_file(int fd, ReadBudget* budget = nullptr);

}  // namespace vortlen
