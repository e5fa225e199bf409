// vortlen's command line: each form it accepts, and each mistake as a usage error.
#include "app/command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vortlen {
namespace {

CommandLine parse(std::vector<std::string_view> args) { return parse_command_line(args); }

struct Accepted {
    const char* what;
    std::vector<std::string_view> args;
    Command command;
    const char* issue;
    const char* directory;
};

void PrintTo(const Accepted& c, std::ostream* out) { *out << c.what; }

class AcceptedLine : public ::testing::TestWithParam<Accepted> {};

TEST_P(AcceptedLine, Parses) {
    const Accepted& c = GetParam();
    const CommandLine line = parse(c.args);
    EXPECT_EQ(line.command, c.command);
    EXPECT_EQ(line.issue, c.issue);
    EXPECT_EQ(line.directory, c.directory);
}

INSTANTIATE_TEST_SUITE_P(
    Cli, AcceptedLine,
    ::testing::Values(
        Accepted{"NoArgument", {}, Command::kRead, "", ""},
        Accepted{"Issue", {"issue12.dsk"}, Command::kRead, "issue12.dsk", ""},
        Accepted{"IssueAfterDashes", {"--", "-odd"}, Command::kRead, "-odd", ""},
        Accepted{"LoneDashIsAName", {"-"}, Command::kRead, "-", ""},
        Accepted{"List", {"--list", "i.zip"}, Command::kList, "i.zip", ""},
        Accepted{"ListAfterItsIssue", {"i.zip", "--list"}, Command::kList, "i.zip", ""},
        Accepted{"Extract", {"--extract", "i.dsk", "out"}, Command::kExtract, "i.dsk", "out"},
        Accepted{"Help", {"--help"}, Command::kHelp, "", ""},
        Accepted{"HelpWinsOverOtherOptions", {"--list", "--help"}, Command::kHelp, "", ""},
        Accepted{"Version", {"--version"}, Command::kVersion, "", ""}),
    [](const auto& accepted) { return std::string(accepted.param.what); });

struct Refused {
    const char* what;
    std::vector<std::string_view> args;
    const char* message;
};

void PrintTo(const Refused& c, std::ostream* out) { *out << c.what; }

class RefusedLine : public ::testing::TestWithParam<Refused> {};

TEST_P(RefusedLine, IsAUsageError) {
    const Refused& c = GetParam();
    try {
        parse(c.args);
        FAIL() << "accepted";
    } catch (const CommandLineError& error) {
        EXPECT_STREQ(error.what(), c.message);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cli, RefusedLine,
    ::testing::Values(Refused{"UnknownOption", {"--bogus"}, "unknown option --bogus"},
                      Refused{"UnknownShortOption", {"-l", "x"}, "unknown option -l"},
                      Refused{"TwoIssues", {"a", "b"}, "too many arguments"},
                      Refused{"ListWithoutIssue", {"--list"}, "too few arguments"},
                      Refused{"ListWithTwo", {"--list", "a", "b"}, "too many arguments"},
                      Refused{"ExtractWithoutDir", {"--extract", "a"}, "too few arguments"},
                      Refused{
                          "ExtractWithThree", {"--extract", "a", "b", "c"}, "too many arguments"},
                      Refused{"ListAndExtract",
                              {"--list", "--extract", "a", "b"},
                              "only one of --list, --extract and --search can be given"},
                      Refused{"ValueForAFlag", {"--list=a"}, "--list takes no value"},
                      Refused{"EmptyIssue", {""}, "an empty argument names no file"},
                      Refused{"UnknownBeforeHelp", {"--bogus", "--help"}, "unknown option --bogus"},
                      Refused{"HelpWithAnArgument", {"--help", "extra"}, "too many arguments"},
                      Refused{"VersionWithAnArgument", {"extra", "--version"}, "too many arguments"},
                      Refused{"HelpWithAnIssueToList",
                              {"--list", "--help", "a", "b", "c"},
                              "too many arguments"},
                      Refused{"DisplayWithoutValue", {"--display"}, "--display needs a value"},
                      Refused{"DisplayOfNoKind",
                              {"--display", "window"},
                              "--display takes auto|text|pixels, not \"window\""},
                      Refused{"BlocksOfNoKind",
                              {"--blocks=braille"},
                              "--blocks takes sextant|halfblock|ascii, not \"braille\""}),
    [](const auto& accepted) { return std::string(accepted.param.what); });

TEST(CommandLineOptions, DisplayAndBlocksTakeTheirValueAfterABlankOrAnEqualsSign) {
    const CommandLine plain = parse({"issue"});
    EXPECT_EQ(plain.display, DisplayChoice::kAuto);
    EXPECT_EQ(plain.blocks, BlocksChoice::kSextant);
    const CommandLine both = parse({"--display", "text", "--blocks=ascii", "issue"});
    EXPECT_EQ(both.display, DisplayChoice::kText);
    EXPECT_EQ(both.blocks, BlocksChoice::kAscii);
    EXPECT_EQ(both.issue, "issue");
    const CommandLine last_wins =
        parse({"--display=pixels", "--display=auto", "--blocks", "halfblock"});
    EXPECT_EQ(last_wins.display, DisplayChoice::kAuto);
    EXPECT_EQ(last_wins.blocks, BlocksChoice::kHalfblock);
    EXPECT_EQ(parse({"--display", "pixels"}).display, DisplayChoice::kPixels);
}

TEST(CommandLineText, UsageIsOneLineAndHelpStartsWithItAndNamesEveryOption) {
    const std::string usage = usage_line();
    EXPECT_EQ(usage.find('\n'), usage.size() - 1);
    EXPECT_EQ(usage.rfind("usage: vortlen ", 0), 0u);
    const std::string help = help_text();
    EXPECT_EQ(help.rfind(usage, 0), 0u);
    for (const char* option : {"--list ISSUE", "--extract ISSUE DIR", "--display MODE",
                               "--blocks STYLE", "--help", "--version"}) {
        EXPECT_NE(help.find(option), std::string::npos) << option;
    }
}

}  // namespace
}  // namespace vortlen
