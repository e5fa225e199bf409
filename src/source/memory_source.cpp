#include "source/memory_source.h"

#include <algorithm>
#include <cstring>
#include <set>
#include <span>

namespace vortlen {

namespace {

// Reads one file held by the source; the source outlives every file opened from it.
class HeldBytes final : public ByteSource {
public:
    explicit HeldBytes(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}
    ssize_t read(std::uint8_t* into, std::size_t count) override {
        const std::size_t given = std::min(count, bytes_.size() - position_);
        if (given > 0) std::memcpy(into, bytes_.data() + position_, given);
        position_ += given;
        return static_cast<ssize_t>(given);
    }

private:
    std::span<const std::uint8_t> bytes_;
    std::size_t position_ = 0;
};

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
        if (file.name == name) return std::make_unique<HeldBytes>(file.bytes);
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
