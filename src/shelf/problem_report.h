// The program's line about a name or a path on standard error, and a shelf's problems in such
// lines: one form for the program's commands, its screens' end and the web page.
#pragma once

#include <cstdio>
#include <string_view>

#include "shelf/shelf.h"

namespace vortlen {

// "vortlen: PLACE: what" on `err`. PLACE is a name or path from outside (the command line, a
// folder, an archive): it is written by the one rule for names (printable_file_name), so that no
// byte of it acts on a terminal. `what` is the program's own words, names in it already escaped.
// `program` is the name the line starts with.
void report(std::FILE* err, std::string_view place, std::string_view what,
            std::string_view program = "vortlen");

// One line on `err` for each file of `shelf` that could not be read, and one more where its walk
// was cut short: what `--list` says, and what the program says when a shelf read on a screen
// ends. False when there was nothing to say.
bool report_problems(std::FILE* err, const Shelf& shelf, std::string_view program = "vortlen");

}  // namespace vortlen
