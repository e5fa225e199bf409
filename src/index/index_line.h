// One line of INDEX.DOC: whether it names a file, and how it is shown in the index.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vortlen {

// An entry line starts with a TRS-80 file name, name "/" extension, padded to 12 characters.
inline constexpr std::size_t kEntryNameLength = 12;

// True when the first 12 characters (the whole line if shorter) hold "/HR", "/DOC" or "/TXT".
// Case matters: a lower-case extension leaves the line a comment.
bool is_entry_line(std::string_view line);

// The entry's name: the first 12 characters of its line, blanks included.
std::string entry_name(std::string_view line);

// "  7) " or " 12) " before the line: the number always ends in column 3.
std::string entry_display_line(int entry, std::string_view line);

// Five blanks before the line, so that comments line up with the entries' descriptions.
std::string comment_display_line(std::string_view line);

// The TRS-80 name as a DOS name: the first "/" becomes "."; the length stays.
std::string dos_name(std::string name);

// The DOS name as the index spells it: the first "." becomes "/", trailing blanks cut
// ("NEWS.TXT    " is "NEWS/TXT").
std::string index_spelling(std::string_view name);

// True when an entry's file, by its DOS name, is a picture: the name holds ".HR" anywhere. The
// reader shows it with the picture viewer; the shelf's search passes it over.
inline bool is_picture_name(std::string_view file) {
    return file.find(".HR") != std::string_view::npos;
}

// An entry of INDEX.DOC as the shelf's search takes it.
struct IndexEntry {
    std::string spelled;   // its name as the index spells it, trailing blanks cut ("ART1/TXT")
    std::string file;      // the DOS name of its file, trailing blanks cut ("ART1.TXT")
    bool picture = false;  // a picture (is_picture_name), which no search reads
};

// The entries among an index's lines, in their order.
std::vector<IndexEntry> index_entries(const std::vector<std::string>& lines);

// Which files of an issue a search reads, after INDEX.DOC: for each of `entries`, whether it is
// the first entry of its file (`files[k]`, the name the issue gives entry k's file; none where it
// has none) and no picture. The files are read in the order of those entries.
std::vector<bool> searched_entries(const std::vector<IndexEntry>& entries,
                                   const std::vector<std::optional<std::string>>& files);

}  // namespace vortlen
