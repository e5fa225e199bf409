#include "shelf/issue_scan.h"

#include <cstring>
#include <map>
#include <memory>

#include "console/errors.h"
#include "console/file_errors.h"
#include "console/file_names.h"
#include "console/span_source.h"
#include "console/text_file.h"
#include "index/index_line.h"
#include "search/ascii_fold.h"
#include "shelf/issue_title.h"
#include "source/source_error.h"
#include "source/source_limits.h"

namespace vortlen {

namespace {

// The reader stops loading its index at this many lines; the shelf reads no further.
constexpr std::size_t kMaxIndexLines = 32767;
constexpr std::size_t kReadChunk = 64 * 1024;

// A file read whole, or why it could not be.
struct FileBytes {
    bool found = false;
    std::vector<std::uint8_t> bytes;
    std::string problem;  // empty when read whole
};

// A file too large to be held: named, and held no more.
FileBytes& too_large(FileBytes& file, const std::string& name) {
    std::vector<std::uint8_t>().swap(file.bytes);
    file.problem = "larger than " + std::to_string(kMaxArchiveMemberBytes / kMiB) +
                   " MiB: " + printable_file_name(name);
    return file;
}

// The whole of a file, within the bound of an archive's member: no file of an issue comes near
// it, and a larger one (a sparse file of gigabytes, a device's worth) is refused, from its
// length where the source knows it, else once that much has been read.
FileBytes read_whole(const IssueSource& issue, const std::string& name, ReadBudget* reads) {
    FileBytes file;
    try {
        const std::unique_ptr<ByteSource> source = issue.open(name, 0);
        if (!source) return file;
        file.found = true;
        if (source->known_size() > static_cast<std::int64_t>(kMaxArchiveMemberBytes)) {
            return too_large(file, name);
        }
        // Read through one buffer of the thread's, so that no chunk is cleared before it is read.
        thread_local std::vector<std::uint8_t> chunk(kReadChunk);
        for (;;) {
            const ssize_t got = source->read(chunk.data(), kReadChunk);
            if (got < 0) {
                file.problem = file_error(static_cast<int>(-got), 0, name).detail;
                return file;
            }
            if (file.bytes.size() + static_cast<std::size_t>(got) > kMaxArchiveMemberBytes) {
                return too_large(file, name);
            }
            if (reads != nullptr) reads->charge(static_cast<std::uint64_t>(got), 0);
            file.bytes.insert(file.bytes.end(), chunk.begin(), chunk.begin() + got);
            if (static_cast<std::size_t>(got) < kReadChunk) return file;
        }
    } catch (const FatalError& error) {
        file.found = true;
        file.problem = error.detail;
        return file;
    }
}

// The lines of `bytes` as the reader reads them, at most `most`.
template <typename Each>
void for_each_line(std::span<const std::uint8_t> bytes, std::size_t most, Each each) {
    TextReader reader(std::make_unique<SpanSource>(bytes), std::string(kIndexFile), 0);
    std::string line;
    for (std::size_t count = 0; count < most && !reader.at_end(); ++count) {
        reader.read_line_into(line, 0);
        each(line);
    }
}

std::optional<std::string> resolved(const IssueSource& issue, const std::string& name) {
    try {
        return resolve_file_name(issue, name, 0).entry;
    } catch (const FatalError&) {
        return std::nullopt;  // a name that can be no file (error 64) names nothing
    }
}

// INDEX.DOC's bytes; throws SourceError where it is missing or cannot be read.
FileBytes read_index(const IssueSource& issue, ReadBudget* reads = nullptr) {
    const std::optional<std::string> name = resolved(issue, std::string(kIndexFile));
    if (!name) throw SourceError("no INDEX.DOC");
    FileBytes index = read_whole(issue, *name, reads);
    if (!index.found) throw SourceError("no INDEX.DOC");
    if (!index.problem.empty()) throw SourceError(index.problem);
    return index;
}

struct IndexReading {
    std::vector<std::string> lines;
    std::vector<IndexEntry> entries;
    std::vector<std::optional<std::string>> found;  // each entry's file: the source's name
    std::vector<bool> searched;                     // the entries whose files a search reads
};

// INDEX.DOC's lines as the reader loads them; throws SourceError where they cannot be read.
std::vector<std::string> index_lines(std::span<const std::uint8_t> bytes) {
    std::vector<std::string> lines;
    try {
        for_each_line(bytes, kMaxIndexLines,
                      [&](const std::string& line) { lines.push_back(line); });
    } catch (const FatalError& error) {
        throw SourceError(error.detail);
    }
    return lines;
}

IndexReading read_index_lines(const IssueSource& issue, std::span<const std::uint8_t> bytes) {
    IndexReading reading;
    reading.lines = index_lines(bytes);
    reading.entries = index_entries(reading.lines);
    for (const IndexEntry& entry : reading.entries) reading.found.push_back(resolved(issue, entry.file));
    reading.searched = searched_entries(reading.entries, reading.found);
    return reading;
}

// Word at a time, then the tail; good enough to group candidates, which are compared in full.
std::uint64_t mix(std::uint64_t digest, std::span<const std::uint8_t> bytes) {
    constexpr std::uint64_t kPrime = 0x9E3779B97F4A7C15ull;
    const auto step = [](std::uint64_t lane, const std::uint8_t* at) {
        std::uint64_t word = 0;
        std::memcpy(&word, at, 8);
        lane = (lane ^ word) * kPrime;
        return lane ^ (lane >> 29);
    };
    // Four lanes side by side, 32 bytes a round, so that the multiplications need not wait on
    // each other; then the lanes and the tail into the one digest.
    std::uint64_t lanes[4] = {digest ^ bytes.size() * kPrime, digest + 1, digest + 2, digest + 3};
    std::size_t at = 0;
    for (; at + 32 <= bytes.size(); at += 32) {
        for (int k = 0; k < 4; ++k) lanes[k] = step(lanes[k], bytes.data() + at + 8 * k);
    }
    digest = lanes[0];
    for (int k = 1; k < 4; ++k) digest = (digest ^ lanes[k]) * kPrime;
    for (; at + 8 <= bytes.size(); at += 8) digest = step(digest, bytes.data() + at);
    for (; at < bytes.size(); ++at) digest = (digest ^ bytes[at]) * kPrime;
    return digest ^ (digest >> 32);
}

std::string title_of(const std::vector<std::string>& lines) {
    for (const std::string& line : lines) {
        if (std::optional<std::string> title = title_of_line(line)) return *title;
    }
    return std::string(kUntitled);
}

// False only when no line of `bytes` can hold a hit of `query`: its first word, A to Z folded,
// is nowhere in the bytes. A word holds no blank, so it never reaches across a line end, and a
// line's characters stand side by side in the file. Each spelling of the word's first character
// is looked for with memchr, and the rest compared where it stands.
bool may_hold(std::span<const std::uint8_t> bytes, const TextQuery& query) {
    if (query.empty()) return false;
    const std::string& word = query.folded_words().front();
    if (word.size() > bytes.size()) return false;
    const std::size_t last_start = bytes.size() - word.size();
    const auto rest_matches = [&](std::size_t at) {
        for (std::size_t k = 1; k < word.size(); ++k) {
            if (fold_ascii(bytes[at + k]) != static_cast<std::uint8_t>(word[k])) return false;
        }
        return true;
    };
    const auto lower = static_cast<std::uint8_t>(word.front());
    const auto upper = unfold_ascii(lower);
    for (const std::uint8_t first : {lower, upper}) {
        std::size_t at = 0;
        while (at <= last_start) {
            const void* const found = std::memchr(bytes.data() + at, first, last_start + 1 - at);
            if (found == nullptr) break;
            const auto start =
                static_cast<std::size_t>(static_cast<const std::uint8_t*>(found) - bytes.data());
            if (rest_matches(start)) return true;
            at = start + 1;
        }
        if (upper == lower) break;
    }
    return false;
}

// Searches one file's lines, handing each line where a hit starts to `sink`: `found` holds the
// file's names, and its storage is reused from line to line.
void search_file(std::span<const std::uint8_t> bytes, FoundLine& found, const TextQuery& query,
                 FileText& text, const LineSink& sink) {
    if (!may_hold(bytes, query)) return;
    text.clear();
    for_each_line(bytes, SIZE_MAX, [&](const std::string& line) { text.add_line(line); });
    const std::vector<TextHit> hits = text.find(query);
    std::size_t k = 0;
    while (k < hits.size()) {
        const int line = hits[k].first.line;
        std::size_t end = k;
        while (end < hits.size() && hits[end].first.line == line) ++end;
        found.line = line;
        found.text = text.line(static_cast<std::size_t>(line));
        found.hits.assign(hits.begin() + static_cast<std::ptrdiff_t>(k),
                          hits.begin() + static_cast<std::ptrdiff_t>(end));
        // Hits do not overlap: of those before this line's own, only the one just before can
        // reach into it.
        const std::size_t from = k == 0 ? 0 : k - 1;
        found.hit_columns = hit_columns_on_line(std::span(hits).subspan(from, end - from), line,
                                                static_cast<int>(found.text.size()));
        sink(found);
        k = end;
    }
}

}  // namespace

namespace {

ScannedIssue scan_within(const IssueSource& issue, const TextQuery* query, const LineSink& sink,
                         ReadBudget* reads);

}  // namespace

ScannedIssue scan_issue(const IssueSource& issue, const TextQuery* query, const LineSink& sink,
                        ReadBudget* reads) {
    try {
        return scan_within(issue, query, sink, reads);
    } catch (const BudgetSpent& spent) {
        // Said of what was read, not of an archive: "expands beyond 256 MiB" becomes the files'.
        std::string_view words = spent.what();
        constexpr std::string_view kExpands = "expands beyond ";
        if (!words.starts_with(kExpands)) throw;
        words.remove_prefix(kExpands.size());
        throw BudgetSpent("the files its index names come to more than " + std::string(words));
    }
}

namespace {

ScannedIssue scan_within(const IssueSource& issue, const TextQuery* query, const LineSink& sink,
                         ReadBudget* reads) {
    const FileBytes index = read_index(issue, reads);
    const IndexReading reading = read_index_lines(issue, index.bytes);
    ScannedIssue scanned;
    scanned.title = title_of(reading.lines);
    scanned.digest = mix(0, index.bytes);
    // What the source lacks as a whole (a directory sector, the tracks past an image's end) is
    // named first, as a listing of the issue alone names it: a file it held may be missing.
    scanned.unreadable = issue.damage();
    FileText text;
    FoundLine found;
    if (query != nullptr) {
        found.name = kIndexEntryName;
        found.file = kIndexFile;
        found.in_index = true;
        search_file(index.bytes, found, *query, text, sink);
        found.in_index = false;
    }
    // Each file once, by the name the source gives it, in the order of its first entry.
    std::map<std::string, std::uint64_t> digests;
    for (std::size_t k = 0; k < reading.entries.size(); ++k) {
        const std::optional<std::string>& name = reading.found[k];
        if (!name) {
            scanned.digest = mix(scanned.digest, {});
            scanned.digest ^= 0x5bd1e995u;
            continue;
        }
        if (const auto known = digests.find(*name); known != digests.end()) {
            scanned.digest = mix(scanned.digest ^ known->second, {});
            continue;
        }
        const FileBytes file = read_whole(issue, *name, reads);
        const std::uint64_t digest = mix(file.found ? 1 : 2, file.bytes);
        digests.emplace(*name, digest);
        scanned.digest = mix(scanned.digest ^ digest, {});
        if (!file.problem.empty()) {
            // Named whether searched or not: a file that could not be read was passed over.
            scanned.unreadable.push_back(file.problem);
            continue;
        }
        if (query == nullptr || !reading.searched[k] || !file.found) continue;
        found.name = reading.entries[k].spelled;
        found.file = reading.entries[k].file;
        try {
            search_file(file.bytes, found, *query, text, sink);
        } catch (const FatalError& error) {
            scanned.unreadable.push_back(error.detail);
        }
    }
    return scanned;
}

}  // namespace

std::string issue_title(const IssueSource& issue) {
    return title_of(index_lines(read_index(issue).bytes));
}

std::vector<std::optional<std::vector<std::uint8_t>>> issue_contents(const IssueSource& issue) {
    FileBytes index = read_index(issue);
    const IndexReading reading = read_index_lines(issue, index.bytes);
    std::vector<std::optional<std::vector<std::uint8_t>>> contents;
    contents.emplace_back(std::move(index.bytes));
    for (const std::optional<std::string>& name : reading.found) {
        if (!name) {
            contents.emplace_back();
            continue;
        }
        FileBytes file = read_whole(issue, *name, nullptr);
        if (file.found && file.problem.empty()) {
            contents.emplace_back(std::move(file.bytes));
        } else {
            contents.emplace_back();
        }
    }
    return contents;
}

}  // namespace vortlen
