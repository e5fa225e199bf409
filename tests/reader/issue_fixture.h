// What the reader tests share: a small issue built in a fresh directory, the whole reader run
// over it on the headless host with keys typed ahead, and the screen read back as text.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "console/console.h"
#include "host/cells/cells.h"
#include "host/headless/headless_host.h"
#include "reader/reader.h"
#include "source/directory_source.h"
#include "support/test_support.h"

namespace vortlen {

// A fresh directory under /tmp holding the issue's files, read through a directory source (the
// current directory is never changed). Removed with everything in it at the end.
class IssueDirectory {
public:
    IssueDirectory() : source_(std::make_unique<DirectorySource>(directory_.path().string())) {}

    const IssueSource& source() const { return *source_; }
    const std::filesystem::path& path() const { return directory_.path(); }

    void write(const std::string& name, std::string_view bytes) const {
        directory_.write_file(name, bytes);
    }

    // INDEX.DOC from its lines, each ended by CR LF.
    void write_index(const std::vector<std::string>& lines) const {
        std::string bytes;
        for (const std::string& line : lines) bytes += line + "\r\n";
        write("INDEX.DOC", bytes);
    }

    // The names in the directory, sorted.
    std::vector<std::string> names() const { return directory_.entries(); }

private:
    TempDirectory directory_;  // made first and removed last, around the source over it
    std::unique_ptr<DirectorySource> source_;
};

// One run of the whole reader, from start-up until it waits for a key with none left or ends.
struct ReaderRun {
    std::vector<Bitmap> frames;      // every screen presented, the last one first to look at
    std::optional<int> status;       // the exit status when the reader ended; empty when waiting
    std::optional<Bitmap> restored;  // the screen just before the display was given back
    std::string report;              // what went to the report file (standard error)

    const Bitmap& last_frame() const { return frames.back(); }
};

// Runs the reader over `issue` on `host` with whatever keys it holds.
inline ReaderRun run_reader_on(HeadlessHost& host, const IssueDirectory& issue) {
    ReaderRun run;
    std::FILE* report = std::tmpfile();
    try {
        run.status = run_program(host, issue.source(), run_reader, report);
    } catch (const KeysExhausted&) {
        // The reader waits for a key that will never come: the screen of interest is presented.
    }
    run.frames = host.frames();
    run.restored = host.restored_screen();
    run.report = file_text(report);
    std::fclose(report);
    return run;
}

// A user who presses keys only while the reader waits for one: polls find nothing, so a key
// meant for the wait after a picture is not taken by the drawing's polls.
class WaitingOnlyHost : public HeadlessHost {
public:
    std::optional<Key> poll(const Bitmap&) override { return std::nullopt; }
};

// Runs the reader with `keys` typed ahead, one key per byte.
inline ReaderRun run_reader_typing(const IssueDirectory& issue, std::string_view keys) {
    HeadlessHost host;
    host.type(keys);
    return run_reader_on(host, issue);
}

// The 25 screen rows as text, trailing blanks removed; rows count from 1 like the screen's.
inline std::string row_text(const Bitmap& screen, int row) {
    const std::string text = screen_text(screen);
    std::size_t start = 0;
    for (int r = 1; r < row; ++r) start = text.find('\n', start) + 1;
    return text.substr(start, text.find('\n', start) - start);
}

// The whole screen as screen_text gives it: the rows listed, every other row empty.
inline std::string screen_with(const std::map<int, std::string>& rows) {
    std::string text;
    for (int row = 1; row <= Bitmap::kRows; ++row) {
        const auto found = rows.find(row);
        if (found != rows.end()) text += found->second;
        text += '\n';
    }
    return text;
}

// `text` from screen column `column` on: the blanks before it and the text.
inline std::string at_column(int column, std::string_view text) {
    return std::string(static_cast<std::size_t>(column - 1), ' ') + std::string(text);
}

inline constexpr std::string_view kMenu = "<N>ext page  <P>revious page  <Q>uit  <S>elect file";
inline constexpr std::string_view kContinuePrompt = "Press <Q>uit any other key to continue...";

// The menu line as it stands below a page whose rows each fit on one screen line.
inline std::pair<const int, std::string> menu_row(int row = 23) {
    return {row, at_column(5, kMenu)};
}

}  // namespace vortlen
