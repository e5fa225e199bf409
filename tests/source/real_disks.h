// The real TRS-80 disk images kept beside the project (never in it): their path, or an empty one
// when they are absent, so a test can skip with a clear word.
#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace vortlen::test {

// The shared folder sits beside the source tree: ../shared for the main checkout, ../../shared
// for a worktree one level further down.
inline std::filesystem::path real_disk_path(const std::string& name) {
    for (const char* up : {"/../shared/realdata/disks/", "/../../shared/realdata/disks/"}) {
        const std::filesystem::path path = std::string(VORTLEN_SOURCE_DIR) + up + name;
        std::error_code error;
        if (std::filesystem::is_regular_file(path, error)) return path;
    }
    return {};
}

inline std::vector<std::uint8_t> read_bytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace vortlen::test

// Skips the test when the real image `name` is absent; else reads it into `bytes`.
#define VORTLEN_READ_REAL_DISK(name, bytes)                                                \
    const std::filesystem::path real_disk_path_ = ::vortlen::test::real_disk_path(name);   \
    if (real_disk_path_.empty())                                                           \
        GTEST_SKIP() << "real disk image " << (name) << " absent from ../shared/realdata"; \
    const std::vector<std::uint8_t> bytes = ::vortlen::test::read_bytes(real_disk_path_)
