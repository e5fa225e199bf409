// Works in another directory for as long as the object lives, then goes back.
#pragma once

#include <filesystem>

namespace vortlen {

class WorkingDirectory {
public:
    // Throws std::filesystem::filesystem_error when `dir` cannot be entered.
    explicit WorkingDirectory(const std::filesystem::path& dir);
    ~WorkingDirectory();
    WorkingDirectory(const WorkingDirectory&) = delete;
    WorkingDirectory& operator=(const WorkingDirectory&) = delete;

private:
    std::filesystem::path previous_;
};

}  // namespace vortlen
