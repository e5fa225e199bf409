// What the tests share: a fresh directory to work in, the open flags of a file, a text row read
// back through the font, the text of a report file, and the check that an action ends in a
// given fatal error.
#pragma once

#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "console/bitmap.h"
#include "console/errors.h"
#include "console/font.h"

namespace vortlen {

// A fresh directory under /tmp that a test works in: made on construction, removed with
// everything in it on destruction. The current directory is never changed.
class TempDirectory {
public:
    TempDirectory() {
        std::string pattern = "/tmp/vortlen-files-XXXXXX";
        if (mkdtemp(pattern.data()) == nullptr) ADD_FAILURE() << "mkdtemp failed";
        path_ = pattern;
    }
    ~TempDirectory() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    TempDirectory(const TempDirectory&) = delete;
    TempDirectory& operator=(const TempDirectory&) = delete;

    const std::filesystem::path& path() const { return path_; }

    // Writes `bytes` to `name`, relative to the directory.
    void write_file(const std::filesystem::path& name, std::string_view bytes) const {
        std::ofstream out(path_ / name, std::ios::binary);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        ASSERT_TRUE(out.good()) << name;
    }

    // The names standing in the directory, sorted.
    std::vector<std::string> entries() const {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(path_)) {
            names.push_back(entry.path().filename().string());
        }
        std::sort(names.begin(), names.end());
        return names;
    }

private:
    std::filesystem::path path_;
};

// The open flags of this process's descriptor for `file`, from /proc/self/fdinfo; -1 when no
// descriptor of the process names it.
inline int open_flags_of(const std::filesystem::path& file) {
    const std::filesystem::path wanted = std::filesystem::canonical(file);
    for (const auto& fd : std::filesystem::directory_iterator("/proc/self/fd")) {
        std::error_code error;
        const std::filesystem::path target = std::filesystem::read_symlink(fd.path(), error);
        if (error || target != wanted) continue;
        std::ifstream info("/proc/self/fdinfo/" + fd.path().filename().string());
        std::string key;
        while (info >> key) {
            if (key == "flags:") {
                std::string octal;
                info >> octal;
                return static_cast<int>(std::stol(octal, nullptr, 8));
            }
        }
    }
    return -1;
}

// Text row `row` (from 1) read back through the font, trailing blanks removed; a cell that shows
// no printable ASCII character reads as '\x7f'.
inline std::string glyph_row_text(const Bitmap& bitmap, int row) {
    std::string text;
    for (int column = 1; column <= Bitmap::kColumns; ++column) {
        char shown = '\x7f';
        for (int code = 32; code <= 126; ++code) {
            if (kFontGlyphs[static_cast<std::size_t>(code)] == bitmap.cell(row, column)) {
                shown = static_cast<char>(code);
                break;
            }
        }
        text.push_back(shown);
    }
    return text.substr(0, text.find_last_not_of(' ') + 1);
}

// Everything written to `file` so far.
inline std::string file_text(std::FILE* file) {
    std::rewind(file);
    std::string text;
    for (int c; (c = std::fgetc(file)) != EOF;) text += static_cast<char>(c);
    return text;
}

// Whether `action` ends in the fatal error `error` at `location` (and with `detail`, unless that
// is null). Use as EXPECT_TRUE(ends_in_fatal(...)): a failure says what happened instead.
template <class Action>
::testing::AssertionResult ends_in_fatal(Action&& action, int error, int location,
                                         const char* detail = nullptr) {
    try {
        action();
    } catch (const FatalError& fatal) {
        if (fatal.error == error && fatal.location == location &&
            (detail == nullptr || fatal.detail == detail)) {
            return ::testing::AssertionSuccess();
        }
        return ::testing::AssertionFailure()
               << "fatal error " << fatal.error << " at " << fatal.location << " (" << fatal.detail
               << "), not " << error << " at " << location << (detail ? " (" : "")
               << (detail ? detail : "") << (detail ? ")" : "");
    }
    return ::testing::AssertionFailure() << "no fatal error, not " << error << " at " << location;
}

}  // namespace vortlen
