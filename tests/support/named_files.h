// An issue for the console's own tests, which link nothing but the console: named files held in
// memory, given in the order they were added, each opened only by its exact name (the name rules
// live above every source, in the file services).
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "console/issue_source.h"
#include "console/span_source.h"

namespace vortlen {

class NamedFiles final : public IssueSource {
public:
    NamedFiles() = default;
    // Each name a file whose bytes are the name itself.
    NamedFiles(std::initializer_list<std::string> names) {
        for (const std::string& name : names) add(name, name);
    }

    void add(std::string name, std::string_view bytes) {
        files_.push_back(File{std::move(name), std::string(bytes)});
    }

    std::vector<std::string> names(int) const override {
        std::vector<std::string> names;
        for (const File& file : files_) names.push_back(file.name);
        return names;
    }
    std::unique_ptr<ByteSource> open(const std::string& name, int) const override {
        for (const File& file : files_) {
            // The files outlive every reading.
            if (file.name == name) return std::make_unique<SpanSource>(file.bytes);
        }
        return nullptr;
    }
    std::vector<SourceEntry> list() const override {
        std::vector<SourceEntry> entries;
        for (const File& file : files_)
            entries.push_back(SourceEntry{file.name, file.bytes.size(), {}});
        return entries;
    }

private:
    struct File {
        std::string name;
        std::string bytes;
    };
    std::vector<File> files_;
};

}  // namespace vortlen
