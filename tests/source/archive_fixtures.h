// Archives made in the test, held in memory and read back through a memory file descriptor.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "lha_writer.h"
#include "source/archive/archive_members.h"
#include "source/source_error.h"
#include "zip_writer.h"

namespace vortlen {

using Bytes = std::vector<std::uint8_t>;

inline Bytes bytes_of(std::string_view text) { return Bytes(text.begin(), text.end()); }

inline Bytes read_whole(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

inline Bytes sample_file(const char* name) {
    return read_whole(std::filesystem::path(VORTLEN_SOURCE_DIR) / "samples/issue" / name);
}

// A text, a file in a folder, a picture (every byte value) and an empty file, in that order.
inline std::vector<MemoryIssueSource::File> issue_files() {
    return {{"INDEX.DOC", sample_file("INDEX.DOC")},
            {"SUB/NEWS.TXT", sample_file("NEWS.TXT")},
            {"DESK.HR", sample_file("DESK.HR")},
            {"EMPTY.TXT", {}}};
}

// A path with DOS's backslashes between its folders.
inline std::string with_backslashes(std::string name) {
    for (char& c : name) {
        if (c == '/') c = '\\';
    }
    return name;
}

// The files as an LHA archive of `method` with DOS names, each header saying `claim` bytes
// where given.
inline Bytes lha_of(const std::vector<MemoryIssueSource::File>& files, tools::LhaMethod method,
                    std::optional<std::uint32_t> claim = std::nullopt) {
    std::vector<tools::LhaMember> members;
    for (const auto& file : files)
        members.push_back({with_backslashes(file.name), file.bytes, method, claim});
    return tools::write_lha(members);
}

// A descriptor on `bytes` that touches no file system, closed when it goes.
class MemoryFile {
public:
    explicit MemoryFile(const Bytes& bytes) : file_(memory_file_of(bytes)) {}
    int fd() const { return file_.get(); }

private:
    UniqueFd file_;
};

inline std::vector<MemoryIssueSource::File> members_of(const Bytes& archive) {
    const MemoryFile file(archive);
    return read_archive_members(file.fd());
}

// What SourceError says about the archive, or "(read)" when it was read.
inline std::string refusal_of(const Bytes& archive) {
    try {
        members_of(archive);
        return "(read)";
    } catch (const SourceError& error) {
        return error.what();
    }
}

// An LHA archive made by jlha (a real archiver, writing -lh5-, or what `options` ask for: "o6",
// "o7", "z" for -lh0-) with headers of `level`, from the files given, in their order; made in a
// fresh folder under /tmp, which then goes.
inline Bytes jlha_archive(const std::vector<MemoryIssueSource::File>& files, int level,
                          const std::string& options = "") {
    std::string folder = "/tmp/vortlen-jlha-XXXXXX";
    if (mkdtemp(folder.data()) == nullptr) std::abort();
    std::string names;
    for (const auto& file : files) {
        const std::filesystem::path path = std::filesystem::path(folder) / file.name;
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(file.bytes.data()),
                   static_cast<std::streamsize>(file.bytes.size()));
        names += " '" + file.name + "'";
    }
    const std::string command = "cd '" + folder + "' && jlha c" + std::to_string(level) + options +
                                "q ARCHIVE.LZH" + names + " >/dev/null 2>&1";
    const int status = std::system(command.c_str());
    Bytes archive = read_whole(std::filesystem::path(folder) / "ARCHIVE.LZH");
    std::filesystem::remove_all(folder);
    if (status != 0) archive.clear();
    return archive;
}

}  // namespace vortlen
