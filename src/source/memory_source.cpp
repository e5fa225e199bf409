#include "source/memory_source.h"

#include <set>

#include "console/span_source.h"

namespace vortlen {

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
    std::vector<SourceEntry> entries;
    entries.reserve(files_.size());
    std::set<std::string> seen;
    for (const File& file : files_) {
        // Opening a name opens the first file of that name: a later one cannot be read by it.
        std::string problem;
        if (!seen.insert(file.name).second) problem = "an earlier file has the same name";
        entries.push_back(SourceEntry{file.name, file.bytes.size(), std::move(problem)});
    }
    return entries;
}

}  // namespace vortlen
