// How a name from the program (or from the issue's index) finds a file: only among the names the
// issue's source gives, compared without regard to case. The one place these rules live, the same
// for a directory, an archive and a disk image.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "console/issue_source.h"

namespace vortlen {

// The name as the file services use it: a to z upper-cased (no other byte changes) and the
// trailing blanks removed. "news.txt    " -> "NEWS.TXT".
std::string normalise_file_name(std::string_view name);

// True for a normalised name that no file of the issue can have: one holding a "/" or a NUL
// byte, or the whole name "." or "..". Such a name must never reach another directory.
bool names_no_file(std::string_view normalised);

struct ResolvedName {
    std::string name;                  // the normalised name, for reports
    std::optional<std::string> entry;  // the source's name it finds; none when no file has it
};

// Resolves `name` among `source.names()`. Where several names match, the one spelled exactly as
// the normalised name wins, else the first in byte order. An empty normalised name is fatal
// error 64 at `location`; a source that cannot give its names throws its own error there.
ResolvedName resolve_file_name(const IssueSource& source, std::string_view name, int location);

}  // namespace vortlen
