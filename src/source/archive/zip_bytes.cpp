/*
 * Expands the regular files of a ZIP archive through a callback that reads the archive at an
 * offset. The directory is read and checked first; each entry's name is then cleaned, folders and
 * links are counted and dropped, and a file's packed bytes are handed out piece by piece for
 * expansion into one shared collector. An archive in memory goes the same way, with a callback
 * over its bytes.
 */
#include "source/archive/zip_bytes.h"

#include <algorithm>

#include "source/archive/member_rules.h"
#include "source/archive/zip_member_data.h"
#include "source/source_error.h"

namespace vortlen {

namespace {

constexpr std::uint16_t kEncrypted = 0x1;

}  // namespace

void read_zip_entry(const ReadArchiveAt& read_at, const ZipEntry& entry, std::string name,
                    MemberCollector& members) {
    // Begun before the encryption check, since current_name() needs a current file.
    members.begin(std::move(name), entry.size, true);
    if (entry.flags & kEncrypted)
        refuse_member(members.current_name(), "encrypted, which the program does not read");
    std::int64_t at = entry.data_offset;
    std::int64_t left = entry.packed_size;
    // Hands out the packed bytes in order and 0 once they are used up: 10 packed bytes read into a
    // 4-byte buffer come as 4, 4, 2, 0. `at` and `left` carry the place from call to call.
    const ReadBytes read = [&](std::span<std::uint8_t> into) {
        const std::size_t count = static_cast<std::size_t>(
            std::min<std::int64_t>(left, static_cast<std::int64_t>(into.size())));
        if (count == 0) return std::size_t{0};
        const std::vector<std::uint8_t> piece = read_at(at, count);
        if (piece.size() < count)
            refuse_member(members.current_name(), "cannot be read: the ZIP archive is cut short");
        std::copy(piece.begin(), piece.end(), into.begin());
        at += static_cast<std::int64_t>(count);
        left -= static_cast<std::int64_t>(count);
        return count;
    };
    read_zip_member_data(entry.method, entry.crc, read, members);
}

std::vector<MemoryIssueSource::File> read_zip_at(const ReadArchiveAt& read_at, std::int64_t size,
                                                 ReadBudget* budget) {
    const std::vector<ZipEntry> entries = read_zip_directory(read_at, size, budget);
    MemberCollector members(budget);
    for (const ZipEntry& entry : entries) {
        std::string name = checked_member_name(entry.name);
        if (!entry.is_file) {
            members.pass_over();
            continue;
        }
        read_zip_entry(read_at, entry, std::move(name), members);
    }
    return members.take();
}

std::vector<MemoryIssueSource::File> read_zip_bytes(const std::vector<std::uint8_t>& bytes,
                                                    ReadBudget* budget) {
    return read_zip_at(
        [&](std::int64_t offset, std::size_t count) {
            if (offset < 0 || static_cast<std::uint64_t>(offset) >= bytes.size()) {
                return std::vector<std::uint8_t>{};
            }
            const auto start = static_cast<std::size_t>(offset);
            // The count is held against what is left, so the sum cannot wrap: of 10 bytes, 5 asked
            // from 8 give end 10, two bytes.
            const std::size_t end = start + std::min(count, bytes.size() - start);
            return std::vector<std::uint8_t>(bytes.begin() + static_cast<std::ptrdiff_t>(start),
                                             bytes.begin() + static_cast<std::ptrdiff_t>(end));
        },
        static_cast<std::int64_t>(bytes.size()), budget);
}

}  // namespace vortlen
