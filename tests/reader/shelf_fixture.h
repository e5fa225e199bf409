// What the shelf screens' tests share: a shelf of issues held in memory, its search over them by
// the matching rules, the shelf run on the headless host, and the screen read back with its
// reverse video shown.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "console/console.h"
#include "console/utf8.h"
#include "host/cells/cells.h"
#include "host/headless/headless_host.h"
#include "index/index_line.h"
#include "reader/bookshelf.h"
#include "reader/shelf_screen.h"
#include "search/text_search.h"
#include "support/named_files.h"
#include "support/test_support.h"

namespace vortlen {

// The bytes of a text file from its lines, each ended by CR LF.
inline std::string crlf_lines(const std::vector<std::string>& lines) {
    std::string bytes;
    for (const std::string& line : lines) bytes += line + "\r\n";
    return bytes;
}

// A finished search: its results all known at once.
class ListedSearch final : public BookshelfSearch {
public:
    explicit ListedSearch(std::vector<FoundLine> results, std::size_t problems = 0)
        : results_(std::move(results)), problems_(problems) {}
    const FoundLine* wait_for(std::size_t index) override {
        return index < results_.size() ? &results_[index] : nullptr;
    }
    bool wait_for(std::size_t, std::chrono::milliseconds) override { return true; }
    void wait_until_finished() override {}
    bool finished() const override { return true; }
    std::size_t known() const override { return results_.size(); }
    std::size_t problem_count() const override { return problems_; }

private:
    std::vector<FoundLine> results_;
    std::size_t problems_ = 0;
};

// A search whose results arrive as they are asked for: a wait for result k makes results up to
// k known, and only the wait for the end makes them all known, as a search still under way would.
class ArrivingSearch final : public BookshelfSearch {
public:
    explicit ArrivingSearch(std::vector<FoundLine> results, std::size_t problems = 0)
        : results_(std::move(results)), problems_(problems) {}
    const FoundLine* wait_for(std::size_t index) override {
        make_known(index);
        return index < results_.size() ? &results_[index] : nullptr;
    }
    bool wait_for(std::size_t index, std::chrono::milliseconds) override {
        make_known(index);
        return true;
    }
    void wait_until_finished() override { known_ = results_.size(); }
    bool finished() const override { return known_ == results_.size(); }
    std::size_t known() const override { return known_; }
    std::size_t problem_count() const override { return problems_; }

private:
    // Results up to `index` known (SIZE_MAX: all of them).
    void make_known(std::size_t index) {
        const std::size_t count = index == SIZE_MAX ? results_.size() : index + 1;
        known_ = std::max(known_, std::min(count, results_.size()));
    }

    std::vector<FoundLine> results_;
    std::size_t known_ = 0;
    std::size_t problems_ = 0;
};

// Issues in memory, in the order added. The search reads INDEX.DOC and the articles its entries
// name (lines ended by CR LF, as the fixtures write them), every file once.
class MemoryShelf final : public Bookshelf {
public:
    // Adds an issue; its files are then added through the returned reference.
    NamedFiles& add(std::string place, std::string title) {
        issues_.push_back(
            Issue{std::move(place), std::move(title), std::make_shared<NamedFiles>()});
        return *issues_.back().files;
    }
    // Issue `index` can no longer be opened.
    void lose(std::size_t index) { issues_[index].lost = true; }
    void set_cut_short() { cut_short_ = true; }
    // A file the walk could not read.
    void add_problem(std::string place, std::string what) {
        problems_.push_back({std::move(place), std::move(what)});
    }
    // Searches return their results as they are asked for, not all at once.
    void set_arriving() { arriving_ = true; }
    // Searches say that this many files could not be searched.
    void set_unsearched(std::size_t files) { unsearched_ = files; }

    std::size_t issue_count() const override { return issues_.size(); }
    std::string_view place(std::size_t index) const override { return issues_[index].place; }
    std::string_view title(std::size_t index) const override { return issues_[index].title; }
    bool cut_short() const override { return cut_short_; }
    std::size_t problem_count() const override { return problems_.size(); }
    BookshelfProblem problem(std::size_t index) const override {
        return {problems_[index].first, problems_[index].second};
    }
    std::shared_ptr<const IssueSource> open_issue(std::size_t index) const override {
        if (issues_[index].lost) throw std::runtime_error("no such file or directory");
        return issues_[index].files;
    }
    std::unique_ptr<BookshelfSearch> search(const std::string& typed) const override {
        const TextQuery query(typed);
        std::vector<FoundLine> results;
        for (std::size_t k = 0; k < issues_.size(); ++k) search_issue(k, query, results);
        if (arriving_) return std::make_unique<ArrivingSearch>(std::move(results), unsearched_);
        return std::make_unique<ListedSearch>(std::move(results), unsearched_);
    }

private:
    struct Issue {
        std::string place;
        std::string title;
        std::shared_ptr<NamedFiles> files;
        bool lost = false;
    };

    static std::vector<std::string> lines_of(const std::string& bytes) {
        std::vector<std::string> lines;
        std::size_t start = 0;
        for (std::size_t end; (end = bytes.find("\r\n", start)) != std::string::npos;
             start = end + 2) {
            lines.push_back(bytes.substr(start, end - start));
        }
        return lines;
    }

    std::optional<std::string> read(const NamedFiles& files, const std::string& name) const {
        const std::unique_ptr<ByteSource> file = files.open(name, 0);
        if (!file) return std::nullopt;
        std::string bytes;
        std::uint8_t buffer[512];
        for (ssize_t n; (n = file->read(buffer, sizeof buffer)) > 0;) {
            bytes.append(reinterpret_cast<const char*>(buffer), static_cast<std::size_t>(n));
        }
        return bytes;
    }

    void search_file(std::size_t issue, const std::string& name, bool in_index,
                     const std::string& bytes, const TextQuery& query,
                     std::vector<FoundLine>& results) const {
        FileText text;
        for (const std::string& line : lines_of(bytes)) text.add_line(line);
        const std::vector<TextHit> hits = text.find(query);
        for (const TextHit& hit : hits) {
            if (!results.empty() && results.back().issue == issue && results.back().name == name &&
                results.back().line == hit.first.line) {
                results.back().hits.push_back(hit);
                continue;
            }
            FoundLine found;
            found.issue = issue;
            found.name = name;
            found.in_index = in_index;
            found.line = hit.first.line;
            found.text = text.line(static_cast<std::size_t>(found.line));
            found.hits = {hit};
            found.hit_columns =
                hit_columns_on_line(hits, found.line, static_cast<int>(found.text.size()));
            results.push_back(std::move(found));
        }
    }

    void search_issue(std::size_t k, const TextQuery& query,
                      std::vector<FoundLine>& results) const {
        const NamedFiles& files = *issues_[k].files;
        const std::optional<std::string> index = read(files, "INDEX.DOC");
        if (!index) return;
        search_file(k, "INDEX/DOC", true, *index, query, results);
        // The files a search reads, by the rule the shelf's search goes by; a file is named here
        // by its DOS name exactly.
        const std::vector<IndexEntry> entries = index_entries(lines_of(*index));
        std::vector<std::optional<std::string>> names;
        std::vector<std::optional<std::string>> contents;
        for (const IndexEntry& entry : entries) {
            contents.push_back(read(files, entry.file));
            names.push_back(contents.back() ? std::optional(entry.file) : std::nullopt);
        }
        const std::vector<bool> searched = searched_entries(entries, names);
        for (std::size_t e = 0; e < entries.size(); ++e) {
            if (searched[e]) search_file(k, entries[e].spelled, false, *contents[e], query, results);
        }
    }

    std::vector<Issue> issues_;
    std::vector<std::pair<std::string, std::string>> problems_;
    bool cut_short_ = false;
    bool arriving_ = false;
    std::size_t unsearched_ = 0;
};

// One run of the shelf on the headless host, until it waits with no key left or ends.
struct ShelfRun {
    std::vector<Bitmap> frames;
    std::optional<int> status;  // empty while waiting
    std::string report;         // what went to standard error

    const Bitmap& last_frame() const { return frames.back(); }
};

// The shelf on `host`, with the keys it holds typed ahead.
inline ShelfRun run_shelf_on(HeadlessHost& host, const Bookshelf& shelf,
                             ShelfOptions options = {}) {
    ShelfRun run;
    std::FILE* report = std::tmpfile();
    try {
        run.status = run_program(
            host, [&](Console& console) { run_shelf(console, shelf, options); }, report);
    } catch (const KeysExhausted&) {
    }
    run.frames = host.frames();
    run.report = file_text(report);
    std::fclose(report);
    return run;
}

inline ShelfRun run_shelf_typing(const Bookshelf& shelf, std::string_view keys,
                                 ShelfOptions options = {}) {
    HeadlessHost host;
    host.type(keys);
    return run_shelf_on(host, shelf, options);
}

// Screen row `row` (from 1) as text, each run of cells in reverse video between "[" and "]",
// trailing blanks removed.
inline std::string marked_row(const Bitmap& screen, int row) {
    std::string text;
    bool inverse = false;
    for (int column = 1; column <= Bitmap::kColumns; ++column) {
        const CellBits bits = screen.cell(row, column);
        // A blank in reverse video is a full cell, which reads as a block glyph.
        const CellChar cell = bits == ~CellBits{0} ? CellChar{U' ', true} : recognise_cell(bits);
        if (cell.inverse != inverse) text += cell.inverse ? '[' : ']';
        inverse = cell.inverse;
        append_utf8(text, cell.ch);
    }
    if (inverse) text += ']';
    return text.erase(text.find_last_not_of(' ') + 1);
}

}  // namespace vortlen
