#include "source/archive/zip_directory.h"

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "source/archive/member_rules.h"
#include "source/archive/zip_records.h"
#include "source/source_error.h"

namespace vortlen {

namespace {

using zip::kDirectoryEntryBytes;
using zip::kDirectoryEntrySignature;
using zip::kEndRecordBytes;
using zip::kEndRecordSignature;
using zip::kLocalHeaderBytes;
using zip::kLocalHeaderSignature;
using zip::kMaxCommentBytes;
using zip::little16;
using zip::little32;

struct Directory {
    std::int64_t offset = 0;
    std::size_t bytes = 0;
    std::size_t entries = 0;
};

// The directory the last end record describes (the archive may be followed by padding), or none
// that lies within the file.
std::optional<Directory> find_directory(const ReadArchiveAt& read_at, std::int64_t size) {
    const std::int64_t tail_start = std::max<std::int64_t>(
        0, size - static_cast<std::int64_t>(kEndRecordBytes + kMaxCommentBytes));
    const std::vector<std::uint8_t> tail =
        read_at(tail_start, static_cast<std::size_t>(size - tail_start));
    if (tail.size() < kEndRecordBytes) return std::nullopt;
    for (std::size_t at = tail.size() - kEndRecordBytes + 1; at-- > 0;) {
        const std::uint8_t* record = tail.data() + at;
        if (little32(record) != kEndRecordSignature) continue;
        const Directory directory{little32(record + 16), little32(record + 12),
                                  little16(record + 10)};
        if (directory.offset + static_cast<std::int64_t>(directory.bytes) >
            tail_start + static_cast<std::int64_t>(at)) {
            return std::nullopt;
        }
        return directory;
    }
    return std::nullopt;
}

// The name in the local header at `offset`, or none where no local header is.
std::optional<std::string> local_name(const ReadArchiveAt& read_at, std::int64_t offset) {
    const std::vector<std::uint8_t> header = read_at(offset, kLocalHeaderBytes);
    if (header.size() < kLocalHeaderBytes || little32(header.data()) != kLocalHeaderSignature) {
        return std::nullopt;
    }
    const std::size_t length = little16(header.data() + 26);
    const std::vector<std::uint8_t> name =
        read_at(offset + static_cast<std::int64_t>(kLocalHeaderBytes), length);
    if (name.size() < length) return std::nullopt;
    return std::string(name.begin(), name.end());
}

}  // namespace

void check_zip_local_names(const ReadArchiveAt& read_at, std::int64_t size) {
    const std::optional<Directory> directory = find_directory(read_at, size);
    if (!directory) return;
    const std::vector<std::uint8_t> entries = read_at(directory->offset, directory->bytes);
    std::size_t at = 0;
    for (std::size_t i = 0; i < directory->entries; ++i) {
        if (at + kDirectoryEntryBytes > entries.size()) return;
        const std::uint8_t* entry = entries.data() + at;
        if (little32(entry) != kDirectoryEntrySignature) return;
        const std::size_t name_bytes = little16(entry + 28);
        const std::size_t next =
            at + kDirectoryEntryBytes + name_bytes + little16(entry + 30) + little16(entry + 32);
        if (at + kDirectoryEntryBytes + name_bytes > entries.size()) return;
        const std::string_view name(reinterpret_cast<const char*>(entry + kDirectoryEntryBytes),
                                    name_bytes);
        if (const std::optional<std::string> local = local_name(read_at, little32(entry + 42))) {
            check_local_name(*local, name);
        }
        at = next;
    }
}

}  // namespace vortlen
