#include "source/memory_source.h"

#include <set>

#include "console/span_source.h"

namespace vortlen {

namespace {

// The entries of files named `name_of(k)` of `size_of(k)` bytes, k below `count`.
template <typename Name, typename Size>
std::vector<SourceEntry> entries_of(std::size_t count, Name name_of, Size size_of) {
    std::vector<SourceEntry> entries;
    entries.reserve(count);
    std::set<std::string_view> seen;
    for (std::size_t k = 0; k < count; ++k) {
        // Opening a name opens the first file of that name: a later one cannot be read by it.
        std::string problem;
        if (!seen.insert(name_of(k)).second) problem = "an earlier file has the same name";
        entries.push_back(SourceEntry{std::string(name_of(k)), size_of(k), std::move(problem)});
    }
    return entries;
}

}  // namespace

void MemoryIssueSource::add(std::string name, std::vector<std::uint8_t> bytes) {
    files_.push_back(File{std::move(name), std::move(bytes)});
}

std::vector<std::string> MemoryIssueSource::names(int) const {
    std::vector<std::string> names;
    names.reserve(files_.size());
    for (const File& file : files_) names.push_back(file.name);
    return names;
}

std::unique_ptr<ByteSource> MemoryIssueSource::open(const std::string& name, int) const {
    for (const File& file : files_) {
        // The source outlives every file opened from it.
        if (file.name == name) return std::make_unique<SpanSource>(file.bytes);
    }
    return nullptr;
}

std::vector<SourceEntry> MemoryIssueSource::list() const {
    return entries_of(
        files_.size(), [&](std::size_t k) -> std::string_view { return files_[k].name; },
        [&](std::size_t k) { return files_[k].bytes.size(); });
}

std::unique_ptr<ByteSource> HeldFilesSource::open(const std::string& name, int) const {
    for (std::size_t k = 0; k < names_.size(); ++k) {
        if (names_[k] == name) return std::make_unique<SpanSource>(*files_[k]);
    }
    return nullptr;
}

std::vector<SourceEntry> HeldFilesSource::list() const {
    return entries_of(
        names_.size(), [&](std::size_t k) -> std::string_view { return names_[k]; },
        [&](std::size_t k) { return files_[k]->size(); });
}

}  // namespace vortlen
