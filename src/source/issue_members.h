// An issue made of the files of an archive, however they came out of it (unpacked here, or in a
// browser's script): the folder that holds the issue, or the one disk image the archive holds.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "console/issue_source.h"
#include "source/memory_source.h"

namespace vortlen {

// `members` are named by their paths inside the archive, "/" between folders. The issue is:
// - the root's files, when the root holds an INDEX.DOC (in any case);
// - else, the files directly inside the one folder that holds an INDEX.DOC;
// - else, when the archive's only file is a TRS-80 disk image, that image's files;
// - else the root's files (the reader then reports the missing INDEX.DOC, as for a directory).
// Throws SourceError, naming the member, when a member's name is absolute or has a ".." part
// (the archive is refused as a whole); when several folders hold an INDEX.DOC; and when the one
// disk image cannot be read.
std::unique_ptr<IssueSource> issue_from_members(std::vector<MemoryIssueSource::File> members);

// Where the rule above finds the issue among `members`, without opening it.
struct MembersIssue {
    enum class Kind {
        kRoot,            // the root holds an INDEX.DOC
        kFolder,          // exactly one folder does: `folder`
        kSeveralFolders,  // several folders do (refused as one issue)
        kOneImage,        // the archive's only file is a TRS-80 disk image
        kNone,            // none of these
    };
    Kind kind = Kind::kNone;
    std::string folder;
};
MembersIssue find_issue_in_members(const std::vector<MemoryIssueSource::File>& members);

// The files standing directly in `folder` ("" for the root) of `members`, copied, as an issue.
std::unique_ptr<IssueSource> issue_of_folder(const std::vector<MemoryIssueSource::File>& members,
                                             std::string_view folder);
// The same, the files' bytes moved out of `members` instead of copied.
std::unique_ptr<IssueSource> issue_of_folder(std::vector<MemoryIssueSource::File>&& members,
                                             std::string_view folder);

// The folder a member stands in ("" for the root) and its own name, of a path with "/".
std::string_view member_folder(std::string_view path);
std::string_view member_leaf(std::string_view path);

}  // namespace vortlen
