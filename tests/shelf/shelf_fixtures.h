// Shelves made in the tests: issues as files, as folders, as disk images and as ZIPs, written
// under a fresh directory.
#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "source/disk/image_format.h"
#include "source/disk/write/dos_writer.h"
#include "source/disk/write/image_writers.h"
#include "source/memory_source.h"
#include "zip_writer.h"

namespace vortlen {

using Bytes = std::vector<std::uint8_t>;
using Files = std::vector<MemoryIssueSource::File>;

inline Bytes bytes_of(std::string_view text) { return Bytes(text.begin(), text.end()); }

// An issue: INDEX.DOC starting with `title`, one entry a file, each file's text as given (lines
// ended by CR).
inline Files issue_files(std::string_view title,
                         const std::vector<std::pair<std::string, std::string>>& articles) {
    std::string index = std::string(title) + "\r\r";
    Files files;
    for (const auto& [name, text] : articles) {
        std::string spelled = name;
        spelled[spelled.find('.')] = '/';
        spelled.resize(12, ' ');
        index += spelled + "An article\r";
        files.push_back({name, bytes_of(text)});
    }
    files.insert(files.begin(), {"INDEX.DOC", bytes_of(index)});
    return files;
}

inline Files simple_issue(std::string_view title) {
    return issue_files(title, {{"NEWS.TXT", "The swap meet is on Saturday.\r"}});
}

// The files prefixed by `folder` and "/", as members of an archive.
inline Files in_folder(const std::string& folder, Files files) {
    for (auto& file : files) file.name = folder + "/" + file.name;
    return files;
}

// The files on a freshly formatted disk of `dos` in `density`.
inline disk::SectorMap disk_of(const Files& files, disk::Dos dos, disk::Density density) {
    std::vector<disk::NamedFile> named;
    for (const auto& file : files) named.push_back({file.name, file.bytes});
    return disk::write_file_system(dos, disk::default_shape(dos, density), named);
}

inline Bytes jv1_image(const Files& files) {
    return disk::write_jv1(
        disk::with_jv1_marks(disk_of(files, disk::Dos::kTrsdos23, disk::Density::kSingle)));
}

inline Bytes dmk_image(const Files& files) {
    return disk::write_dmk(disk_of(files, disk::Dos::kLdos5, disk::Density::kDouble));
}

inline Bytes zip_of(const Files& files) {
    std::vector<tools::ZipMember> members;
    for (const auto& file : files) members.push_back({file.name, file.bytes});
    return tools::write_zip(members);
}

inline void write_bytes(const std::filesystem::path& path, const Bytes& bytes) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
}

inline void write_folder(const std::filesystem::path& folder, const Files& files) {
    for (const auto& file : files) write_bytes(folder / file.name, file.bytes);
}

}  // namespace vortlen
