// How a name from the program (or from the index) finds a file: only among the entries
// standing directly in the current directory, compared without regard to case.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace vortlen {

// The name as the file services use it: a to z upper-cased (no other byte changes) and the
// trailing blanks removed. "news.txt    " -> "NEWS.TXT".
std::string normalise_file_name(std::string_view name);

// True for a normalised name that no file of the current directory can have: one holding a "/"
// or a NUL byte, or the whole name "." or "..". Such a name must never reach another directory.
bool names_no_file(std::string_view normalised);

struct ResolvedName {
    std::string name;                  // the normalised name, for reports
    std::optional<std::string> entry;  // the directory entry it names; none when no file has it
};

// Resolves `name` in the current directory. Entries that are directories are not files and are
// passed over. Where several entries match, the one spelled exactly as the normalised name wins,
// else the first in byte order. An empty normalised name is fatal error 64; a directory that
// cannot be listed is the mapped error of opendir, both at `location`.
ResolvedName resolve_file_name(std::string_view name, int location);

}  // namespace vortlen
