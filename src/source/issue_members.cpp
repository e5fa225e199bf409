#include "source/issue_members.h"

#include <algorithm>
#include <string>
#include <string_view>

#include "console/file_errors.h"
#include "console/file_names.h"
#include "source/disk/disk_image.h"
#include "source/source_error.h"

namespace vortlen {

namespace {

using File = MemoryIssueSource::File;

constexpr std::string_view kIndexName = "INDEX.DOC";

// A name with a ".." part leads outside the archive's root.
bool leads_outside(std::string_view name) {
    std::size_t start = 0;
    while (start <= name.size()) {
        const std::size_t end = std::min(name.find('/', start), name.size());
        if (name.substr(start, end - start) == "..") return true;
        start = end + 1;
    }
    return false;
}

bool is_index(std::string_view path) {
    return normalise_file_name(member_leaf(path)) == kIndexName;
}

// The files standing directly in `folder`, named by their own names.
std::unique_ptr<IssueSource> files_of(std::vector<File>& members, std::string_view folder) {
    auto issue = std::make_unique<MemoryIssueSource>();
    for (File& member : members) {
        if (member_folder(member.name) != folder) continue;
        issue->add(std::string(member_leaf(member.name)), std::move(member.bytes));
    }
    return issue;
}

// The folders (not the root) that hold an INDEX.DOC, each once, in the archive's order.
std::vector<std::string> folders_with_index(const std::vector<File>& members) {
    std::vector<std::string> folders;
    for (const File& member : members) {
        const std::string folder(member_folder(member.name));
        if (folder.empty() || !is_index(member.name)) continue;
        if (std::find(folders.begin(), folders.end(), folder) == folders.end()) {
            folders.push_back(folder);
        }
    }
    return folders;
}

}  // namespace

std::string_view member_folder(std::string_view path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string_view::npos ? std::string_view{} : path.substr(0, slash);
}

std::string_view member_leaf(std::string_view path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

MembersIssue find_issue_in_members(const std::vector<File>& members) {
    const bool root_has_index = std::any_of(members.begin(), members.end(), [](const File& m) {
        return member_folder(m.name).empty() && is_index(m.name);
    });
    if (root_has_index) return {MembersIssue::Kind::kRoot, {}};
    std::vector<std::string> folders = folders_with_index(members);
    if (folders.size() == 1) return {MembersIssue::Kind::kFolder, std::move(folders.front())};
    if (folders.size() > 1) return {MembersIssue::Kind::kSeveralFolders, {}};
    if (members.size() == 1 && looks_like_disk_image(members.front().bytes)) {
        return {MembersIssue::Kind::kOneImage, {}};
    }
    return {MembersIssue::Kind::kNone, {}};
}

std::unique_ptr<IssueSource> issue_of_folder(const std::vector<File>& members,
                                             std::string_view folder) {
    auto issue = std::make_unique<MemoryIssueSource>();
    for (const File& member : members) {
        if (member_folder(member.name) == folder)
            issue->add(std::string(member_leaf(member.name)), member.bytes);
    }
    return issue;
}

std::unique_ptr<IssueSource> issue_of_folder(std::vector<File>&& members, std::string_view folder) {
    return files_of(members, folder);
}

std::unique_ptr<IssueSource> issue_from_members(std::vector<File> members) {
    // The same words as for an archive unpacked here: members unpacked elsewhere meet the
    // same refusal.
    for (const File& member : members) {
        const std::string shown = printable_file_name(member.name);
        if (member.name.empty() || member.name.front() == '/') {
            throw SourceError("member " + shown + ": name is absolute");
        }
        if (leads_outside(member.name)) {
            throw SourceError("member " + shown + ": name leads outside the archive");
        }
    }
    const MembersIssue found = find_issue_in_members(members);
    switch (found.kind) {
        case MembersIssue::Kind::kFolder:
            return files_of(members, found.folder);
        case MembersIssue::Kind::kSeveralFolders: {
            const std::vector<std::string> folders = folders_with_index(members);
            throw SourceError("several folders hold an INDEX.DOC (" +
                              printable_file_name(folders[0]) + ", " +
                              printable_file_name(folders[1]) + "): unpack the one to read");
        }
        case MembersIssue::Kind::kOneImage:
            return open_disk_image(std::move(members.front().bytes));
        default:
            return files_of(members, "");
    }
}

}  // namespace vortlen
