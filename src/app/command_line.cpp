#include "app/command_line.h"

#include <algorithm>
#include <array>
#include <vector>

namespace vortlen {

namespace {

// One option of the table: `apply` gets the command line and the value (empty for an option
// that takes none).
// Whether an option takes a value: never, always (the next argument, or after "="), or only
// after "=" (--color alone, --color=always).
enum class Value { kNone, kRequired, kAfterEquals };

struct Option {
    std::string_view name;
    Value takes_value;
    void (*apply)(CommandLine& line, std::string_view value);
    std::string_view synopsis;  // how --help shows it
    std::string_view help;      // its line of --help
};

void set_command(CommandLine& line, Command command) {
    if (line.command != Command::kRead && line.command != command) {
        throw CommandLineError("only one of --list, --extract, --search and --text can be given");
    }
    line.command = command;
}

int hex_digit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

std::string unescaped_name(std::string_view name) {
    std::string bytes;
    for (std::size_t i = 0; i < name.size(); ++i) {
        if (name[i] == '\\' && i + 3 < name.size() && name[i + 1] == 'x' &&
            hex_digit(name[i + 2]) >= 0 && hex_digit(name[i + 3]) >= 0) {
            bytes += static_cast<char>(hex_digit(name[i + 2]) * 16 + hex_digit(name[i + 3]));
            i += 3;
            continue;
        }
        bytes += name[i];
    }
    return bytes;
}

namespace {

// --at's NAME[:LINE]: the line after the last ":", where digits follow it.
void set_entry_at(CommandLine& line, std::string_view value) {
    const std::size_t colon = value.rfind(':');
    std::string_view name = value;
    if (colon != std::string_view::npos) {
        const std::string_view digits = value.substr(colon + 1);
        int number = 0;
        for (const char c : digits) {
            if (c < '0' || c > '9' || number > 99'999'999) {
                throw CommandLineError("--at takes NAME[:LINE], LINE a number from 1, not \"" +
                                       std::string(value) + "\"");
            }
            number = number * 10 + (c - '0');
        }
        if (number < 1) {
            throw CommandLineError("--at takes NAME[:LINE], LINE a number from 1, not \"" +
                                   std::string(value) + "\"");
        }
        line.entry_line = number;
        name = value.substr(0, colon);
    }
    if (name.empty()) throw CommandLineError("--at needs a NAME");
    line.entry = unescaped_name(name);
    line.at = true;
}

// The value of `option`: one of `names`, in the order of its enum.
template <typename Choice, std::size_t N>
Choice choose(std::string_view option, std::string_view value,
              const std::array<std::string_view, N>& names) {
    for (std::size_t i = 0; i < N; ++i) {
        if (names[i] == value) return static_cast<Choice>(i);
    }
    std::string known;
    for (const std::string_view name : names)
        known += (known.empty() ? "" : "|") + std::string(name);
    throw CommandLineError(std::string(option) + " takes " + known + ", not \"" +
                           std::string(value) + "\"");
}

constexpr std::array<std::string_view, 3> kDisplayNames = {"auto", "text", "pixels"};
constexpr std::array<std::string_view, 3> kBlocksNames = {"sextant", "halfblock", "ascii"};
constexpr std::array<std::string_view, 3> kColorNames = {"auto", "always", "never"};

// An option of --search alone.
void for_search(CommandLine& line, std::string_view option) {
    if (line.command != Command::kSearch) {
        throw CommandLineError(std::string(option) + " only goes with --search, after it");
    }
}

void set_search_output(CommandLine& line, std::string_view option, SearchOutput output) {
    for_search(line, option);
    // -l says the least, and wins over -c, as in grep.
    if (line.search_output != SearchOutput::kFiles) line.search_output = output;
}

constexpr Option kOptions[] = {
    {"--list", Value::kNone,
     [](CommandLine& line, std::string_view) { set_command(line, Command::kList); }, "--list ISSUE",
     "list the files the reader can open, NAME<TAB>SIZE"},
    {"--extract", Value::kNone,
     [](CommandLine& line, std::string_view) { set_command(line, Command::kExtract); },
     "--extract ISSUE DIR", "copy them into DIR (made if missing); never overwrites"},
    {"--search", Value::kNone,
     [](CommandLine& line, std::string_view) { set_command(line, Command::kSearch); },
     "--search TEXT [PATH...]", "the lines holding TEXT: PLACE:NAME:LINE:TEXT"},
    {"-w", Value::kNone,
     [](CommandLine& line, std::string_view) {
         for_search(line, "-w");
         line.whole_words = true;
     },
     "-w, --word", "--search: hits with no letter or digit either side"},
    {"--word", Value::kNone,
     [](CommandLine& line, std::string_view) {
         for_search(line, "--word");
         line.whole_words = true;
     },
     "", ""},
    {"-c", Value::kNone,
     [](CommandLine& line, std::string_view) {
         set_search_output(line, "-c", SearchOutput::kCounts);
     },
     "-c, --count", "--search: PLACE:NAME:N for each file with lines"},
    {"--count", Value::kNone,
     [](CommandLine& line, std::string_view) {
         set_search_output(line, "--count", SearchOutput::kCounts);
     },
     "", ""},
    {"-l", Value::kNone,
     [](CommandLine& line, std::string_view) {
         set_search_output(line, "-l", SearchOutput::kFiles);
     },
     "-l, --files-with-matches", "--search: PLACE:NAME for each file with lines"},
    {"--files-with-matches", Value::kNone,
     [](CommandLine& line, std::string_view) {
         set_search_output(line, "--files-with-matches", SearchOutput::kFiles);
     },
     "", ""},
    {"--color", Value::kAfterEquals,
     [](CommandLine& line, std::string_view value) {
         for_search(line, "--color");
         line.color = value.empty() ? ColorChoice::kAuto
                                    : choose<ColorChoice>("--color", value, kColorNames);
     },
     "--color[=WHEN]", "--search: grep's colours: auto, always or never"},
    {"--text", Value::kRequired,
     [](CommandLine& line, std::string_view value) {
         set_command(line, Command::kText);
         if (value.empty()) throw CommandLineError("--text needs a NAME");
         line.entry = unescaped_name(value);
     },
     "--text NAME ISSUE", "the article NAME's lines as --search writes them"},
    {"--find", Value::kRequired,
     [](CommandLine& line, std::string_view value) {
         if (value.find_first_not_of(' ') == std::string_view::npos) {
             throw CommandLineError("--find needs a text that is not only blanks");
         }
         line.find = value;
     },
     "--find TEXT", "start at the results for TEXT, as F and Enter would"},
    {"--at", Value::kRequired,
     [](CommandLine& line, std::string_view value) { set_entry_at(line, value); },
     "--at NAME[:LINE]", "start at the page of LINE of the article NAME"},
    {"--display", Value::kRequired,
     [](CommandLine& line, std::string_view value) {
         line.display = choose<DisplayChoice>("--display", value, kDisplayNames);
     },
     "--display MODE", "auto (a window where one opens), text or pixels (the terminal)"},
    {"--blocks", Value::kRequired,
     [](CommandLine& line, std::string_view value) {
         line.blocks = choose<BlocksChoice>("--blocks", value, kBlocksNames);
     },
     "--blocks STYLE", "sextant, halfblock or ascii: block graphics in the terminal"},
    {"--help", Value::kNone, [](CommandLine&, std::string_view) {}, "--help", "show this help"},
    {"--version", Value::kNone, [](CommandLine&, std::string_view) {}, "--version",
     "show the version"},
};

constexpr std::size_t kSynopsisColumns = 22;

const Option* find_option(std::string_view name) {
    for (const Option& option : kOptions) {
        if (option.name == name) return &option;
    }
    return nullptr;
}

// The arguments that are no options, and the options applied, in order.
struct Split {
    std::vector<std::string_view> operands;
    bool help = false;
    bool version = false;
};

Split apply_options(std::span<const std::string_view> args, CommandLine& line) {
    Split split;
    bool options_ended = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string_view arg = args[i];
        if (options_ended || arg.size() < 2 || arg.front() != '-') {
            split.operands.push_back(arg);
            continue;
        }
        if (arg == "--") {
            options_ended = true;
            continue;
        }
        if (arg[1] != '-' && arg.size() > 2) {
            // Short options together, as grep takes them: -wc is -w -c.
            for (const char letter : arg.substr(1)) {
                const std::string name{'-', letter};
                const Option* const option = find_option(name);
                if (option == nullptr) throw CommandLineError("unknown option " + name);
                option->apply(line, {});
            }
            continue;
        }
        const std::size_t equals = arg.find('=');
        const std::string_view name = arg.substr(0, equals);
        const Option* const option = find_option(name);
        if (option == nullptr) throw CommandLineError("unknown option " + std::string(name));
        std::string_view value;
        if (equals != std::string_view::npos) {
            if (option->takes_value == Value::kNone) {
                throw CommandLineError(std::string(name) + " takes no value");
            }
            value = arg.substr(equals + 1);
        } else if (option->takes_value == Value::kRequired) {
            if (i + 1 == args.size()) throw CommandLineError(std::string(name) + " needs a value");
            value = args[++i];
        }
        split.help = split.help || name == "--help";
        split.version = split.version || name == "--version";
        option->apply(line, value);
    }
    return split;
}

// How many operands each command takes: at least and at most.
std::pair<std::size_t, std::size_t> operand_count(Command command) {
    switch (command) {
        case Command::kList:
        case Command::kText:
            return {1, 1};
        case Command::kSearch:  // TEXT and any number of PATHs
            return {1, SIZE_MAX};
        case Command::kExtract:
            return {2, 2};
        default:
            return {0, 1};
    }
}

}  // namespace

CommandLine parse_command_line(std::span<const std::string_view> args) {
    CommandLine line;
    const Split split = apply_options(args, line);
    if (split.help || split.version) {
        // Help and the version stand alone: an argument beside them is a mistake, not ignored.
        if (!split.operands.empty()) throw CommandLineError("too many arguments");
        line.command = split.help ? Command::kHelp : Command::kVersion;
        return line;
    }
    const auto [fewest, most] = operand_count(line.command);
    const std::size_t given = split.operands.size();
    if (given < fewest || given > most) {
        throw CommandLineError(given < fewest ? "too few arguments" : "too many arguments");
    }
    const bool search = line.command == Command::kSearch;
    if (search && split.operands[0].find_first_not_of(' ') == std::string_view::npos) {
        throw CommandLineError("--search needs a text that is not only blanks");
    }
    for (std::size_t k = search ? 1 : 0; k < given; ++k) {
        if (split.operands[k].empty()) throw CommandLineError("an empty argument names no file");
    }
    if (search) {
        line.text = split.operands[0];
        line.paths.assign(split.operands.begin() + 1, split.operands.end());
        return line;
    }
    const bool reads = line.command == Command::kRead;
    if (!reads && (!line.find.empty() || line.at)) {
        throw CommandLineError("--find and --at only go with reading an issue or a shelf");
    }
    if (line.at && given == 0) throw CommandLineError("--at needs the ISSUE to open");
    if (given > 0) line.issue = split.operands[0];
    if (given > 1) line.directory = split.operands[1];
    return line;
}

std::string usage_line() {
    return "usage: vortlen [--display MODE] [--blocks STYLE] [--find TEXT] [--at NAME[:LINE]]"
           " [ISSUE|SHELF] | --list ISSUE | --extract ISSUE DIR | --search [-w] [-c|-l]"
           " [--color[=WHEN]] [--] TEXT [PATH...] |"
           " --text NAME ISSUE | --help | --version\n";
}

std::string help_text() {
    std::string text = usage_line();
    text +=
        "\n"
        "Reads an issue of the VORTLEN disk magazine: in a window where a display can be\n"
        "opened, else in the terminal. ISSUE is a directory, a ZIP or LHA archive, or a TRS-80\n"
        "disk image (JV1, JV3, DMK, HFE), known by its content; without it, the current\n"
        "directory. A directory or archive that is no issue but holds issues is a shelf of\n"
        "them. A path may run on through archives, as --list prints a shelf's places\n"
        "(shelf/club.zip/B.DMK).\n"
        "\n";
    for (const Option& option : kOptions) {
        if (option.synopsis.empty()) continue;  // the long name of a short option
        std::string synopsis(option.synopsis);
        if (synopsis.size() >= kSynopsisColumns) {
            // Too long for its column: the help on a line of its own, in the column.
            text += "  " + synopsis + "\n  " + std::string(kSynopsisColumns, ' ') +
                    std::string(option.help) + "\n";
            continue;
        }
        synopsis.resize(kSynopsisColumns, ' ');
        text += "  " + synopsis + std::string(option.help) + "\n";
    }
    text +=
        "\n"
        "Exit status: 0 after the quit key or a command done; 1 when the issue cannot be opened\n"
        "or read (one line on standard error); 2 for a usage error; 128 + N after signal N.\n"
        "--search: 0 when a line was found, 1 when none, 2 for a usage error or what could not\n"
        "be opened or read.\n";
    return text;
}

}  // namespace vortlen
