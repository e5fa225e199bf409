// An issue held in memory: named files, each a string of bytes, in the order they were given.
// The files of an archive, of a browser's upload, of a test or of a fuzz input.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "console/issue_source.h"

namespace vortlen {

class MemoryIssueSource final : public IssueSource {
public:
    struct File {
        std::string name;
        std::vector<std::uint8_t> bytes;
    };

    MemoryIssueSource() = default;
    explicit MemoryIssueSource(std::vector<File> files) : files_(std::move(files)) {}

    void add(std::string name, std::vector<std::uint8_t> bytes);
    const std::vector<File>& files() const { return files_; }

    std::vector<std::string> names(int location) const override;
    std::unique_ptr<ByteSource> open(const std::string& name, int location) const override;
    std::vector<SourceEntry> list() const override;

private:
    std::vector<File> files_;
};

// Files held elsewhere, which outlive it, as an issue: an issue's files among an archive's
// members, read where they lie without a copy.
class HeldFilesSource final : public IssueSource {
public:
    // `files` point at files named as the issue knows them (`names`, in the same order).
    HeldFilesSource(std::vector<std::string> names,
                    std::vector<const std::vector<std::uint8_t>*> files)
        : names_(std::move(names)), files_(std::move(files)) {}

    std::vector<std::string> names(int) const override { return names_; }
    std::unique_ptr<ByteSource> open(const std::string& name, int location) const override;
    std::vector<SourceEntry> list() const override;

private:
    std::vector<std::string> names_;
    std::vector<const std::vector<std::uint8_t>*> files_;
};

}  // namespace vortlen
