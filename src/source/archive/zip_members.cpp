// ZIP archives through libarchive, read from the caller's descriptor with pread: a short one read
// whole once, a long one piece by piece.
#include "source/archive/zip_members.h"

#include <archive.h>
#include <archive_entry.h>
#include <locale.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "source/archive/member_rules.h"
#include "source/archive/zip_directory.h"
#include "source/archive/zip_member_data.h"
#include "source/fd_source.h"
#include "source/source_error.h"

namespace vortlen {

namespace {

constexpr std::size_t kBlockBytes = 64 * 1024;
// An archive up to this long is read into memory once, whole: the checks of its directory and
// libarchive then read it there, without a call to the system for each piece. A longer one is
// read piece by piece from the file.
constexpr std::int64_t kHeldBytes = 4 * 1024 * 1024;

[[noreturn]] void cannot_read() {
    throw SourceError(std::string("cannot read the archive: ") + std::strerror(errno));
}

// Up to `count` bytes from `offset` into `into`; fewer only at the end of the file.
std::size_t read_into(int fd, std::uint8_t* into, std::size_t count, std::int64_t offset) {
    const ssize_t got = read_fully_at(fd, into, count, offset);
    if (got < 0) cannot_read();
    return static_cast<std::size_t>(got);
}

// The archive file as libarchive and the directory's checks ask for it: blocks from a position,
// skips and seeks, never moving the descriptor's own offset. Its bytes are held in memory when
// the archive is already held (an archive inside another) or short enough, and read from the
// descriptor when not. A copy made here is charged to the budget before it is made.
struct FileCursor {
    int fd = -1;
    std::int64_t size = 0;
    std::int64_t position = 0;
    bool held = false;
    std::span<const std::uint8_t> bytes;  // the whole archive, where held
    std::vector<std::uint8_t> copy;       // the file's bytes read into memory, or the last block

    FileCursor(int file, std::int64_t length, ReadBudget* budget) : fd(file), size(length) {
        if (size > kHeldBytes) return;
        if (budget != nullptr) budget->charge(static_cast<std::uint64_t>(size), 0);
        copy.resize(static_cast<std::size_t>(size));
        copy.resize(read_into(fd, copy.data(), copy.size(), 0));
        bytes = copy;
        size = static_cast<std::int64_t>(bytes.size());
        held = true;
    }
    explicit FileCursor(std::span<const std::uint8_t> archive)
        : size(static_cast<std::int64_t>(archive.size())), held(true), bytes(archive) {}

    // `count` bytes from `offset`, fewer at the end.
    std::vector<std::uint8_t> read_at(std::int64_t offset, std::size_t count) const {
        if (!held) {
            std::vector<std::uint8_t> read(count);
            read.resize(read_into(fd, read.data(), count, offset));
            return read;
        }
        if (offset < 0 || offset >= size) return {};
        const auto start = static_cast<std::size_t>(offset);
        const std::size_t end = start + std::min(count, bytes.size() - start);
        return std::vector<std::uint8_t>(bytes.begin() + static_cast<std::ptrdiff_t>(start),
                                         bytes.begin() + static_cast<std::ptrdiff_t>(end));
    }
};

la_ssize_t read_block(archive* reading, void* data, const void** buffer) {
    auto& cursor = *static_cast<FileCursor*>(data);
    if (cursor.held) {
        // The block a read from the file would give: up to kBlockBytes, fewer at the end.
        const std::int64_t left = std::max<std::int64_t>(0, cursor.size - cursor.position);
        const auto got = static_cast<la_ssize_t>(std::min<std::int64_t>(left, kBlockBytes));
        *buffer = cursor.bytes.data() + (got > 0 ? cursor.position : 0);
        cursor.position += got;
        return got;
    }
    cursor.copy.resize(kBlockBytes);
    ssize_t got;
    do {
        got = ::pread(cursor.fd, cursor.copy.data(), kBlockBytes, cursor.position);
    } while (got < 0 && errno == EINTR);
    if (got < 0) {
        archive_set_error(reading, errno, "cannot read the archive: %s", std::strerror(errno));
        return ARCHIVE_FATAL;
    }
    cursor.position += got;
    *buffer = cursor.copy.data();
    return got;
}

la_int64_t seek_to(archive*, void* data, la_int64_t offset, int whence) {
    auto& cursor = *static_cast<FileCursor*>(data);
    std::int64_t base = 0;
    if (whence == SEEK_CUR) base = cursor.position;
    if (whence == SEEK_END) base = cursor.size;
    if (offset < -base) return ARCHIVE_FATAL;
    cursor.position = base + offset;
    return cursor.position;
}

la_int64_t skip_by(archive*, void* data, la_int64_t request) {
    auto& cursor = *static_cast<FileCursor*>(data);
    const std::int64_t left = cursor.size > cursor.position ? cursor.size - cursor.position : 0;
    const std::int64_t skipped = request < left ? request : left;
    cursor.position += skipped;
    return skipped;
}

// libarchive gives a name marked as UTF-8 in the thread's character set, and none at all where
// that set cannot hold it (the C locale of a bare environment). While the archive is read this
// thread's set is UTF-8, so every name comes back as the bytes the archive stores: a UTF-8 name
// as UTF-8, any other as it stands. Nothing else of the process changes. The UTF-8 locale is
// loaded once (loading it reads and maps a file) and kept, unchanged, for the process's life.
class Utf8ThreadLocale {
public:
    Utf8ThreadLocale() {
        static const locale_t utf8 = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(0));
        if (utf8 != static_cast<locale_t>(0)) previous_ = uselocale(utf8);
    }
    ~Utf8ThreadLocale() {
        if (previous_ != static_cast<locale_t>(0)) uselocale(previous_);
    }
    Utf8ThreadLocale(const Utf8ThreadLocale&) = delete;
    Utf8ThreadLocale& operator=(const Utf8ThreadLocale&) = delete;

private:
    locale_t previous_ = static_cast<locale_t>(0);
};

struct ArchiveFree {
    void operator()(archive* reading) const { archive_read_free(reading); }
};

std::string why(archive* reading, const char* otherwise = "unreadable") {
    const char* message = archive_error_string(reading);
    std::string text = message != nullptr ? message : otherwise;
    while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
    return text;
}

// The directory's entries for each name in the order of the members' data: libarchive hands the
// members over in that order, and is not asked to check their CRCs, so that a CRC that does not
// match is refused in the words of the page's reading too.
class ListedEntries {
public:
    // `entries` in the order of their names, each name's in the order of their data.
    explicit ListedEntries(std::vector<ZipEntry> entries) : listed_(std::move(entries)) {
        std::sort(listed_.begin(), listed_.end(), [](const ZipEntry& a, const ZipEntry& b) {
            return a.name != b.name ? a.name < b.name : a.data_offset < b.data_offset;
        });
        taken_.assign(listed_.size(), false);
    }
    // The next member of that name, or none where the directory lists no more of them.
    const ZipEntry* next(std::string_view raw_name) {
        auto at = std::lower_bound(
            listed_.begin(), listed_.end(), raw_name,
            [](const ZipEntry& entry, std::string_view name) { return entry.name < name; });
        for (; at != listed_.end() && at->name == raw_name; ++at) {
            const auto index = static_cast<std::size_t>(at - listed_.begin());
            if (taken_[index]) continue;
            taken_[index] = true;
            return &*at;
        }
        return nullptr;
    }

private:
    std::vector<ZipEntry> listed_;
    std::vector<bool> taken_;
};

constexpr std::uint16_t kStored = 0;
constexpr std::uint16_t kDeflated = 8;

void read_member(archive* reading, MemberCollector& members, const ZipEntry* listed) {
    std::array<std::uint8_t, kBlockBytes> expanded;
    uLong computed = crc32(0, nullptr, 0);
    for (;;) {
        const la_ssize_t got = archive_read_data(reading, expanded.data(), expanded.size());
        if (got < 0) {
            // Stored or deflated data that ends before the size its header states is said so
            // as the page says it; other damage as libarchive says it.
            if (listed && (listed->method == kStored || listed->method == kDeflated))
                members.check_complete();
            refuse_member(members.current_name(), "cannot be read: " + why(reading));
        }
        if (got == 0) break;
        members.append(std::span(expanded).first(static_cast<std::size_t>(got)));
        computed = crc32(computed, expanded.data(), static_cast<uInt>(got));
    }
    members.check_complete();
    if (listed) check_zip_crc(static_cast<std::uint32_t>(computed), listed->crc, members);
}

// The members of the archive `cursor` reads.
std::vector<MemoryIssueSource::File> read_members(FileCursor& cursor, ReadBudget* budget) {
    // The records first, by the program's one reader of them: libarchive reads the data of an
    // archive whose directory and local headers agree in every way.
    ListedEntries listed(read_zip_directory(
        [&](std::int64_t offset, std::size_t count) { return cursor.read_at(offset, count); },
        cursor.size, budget));
    const Utf8ThreadLocale names_as_stored;
    std::unique_ptr<archive, ArchiveFree> reading(archive_read_new());
    if (!reading) throw SourceError("out of memory opening the archive");
    archive_read_support_format_zip(reading.get());
    archive_read_set_format_option(reading.get(), "zip", "ignorecrc32", "1");
    archive_read_set_read_callback(reading.get(), read_block);
    archive_read_set_seek_callback(reading.get(), seek_to);
    archive_read_set_skip_callback(reading.get(), skip_by);
    archive_read_set_callback_data(reading.get(), &cursor);
    if (archive_read_open1(reading.get()) != ARCHIVE_OK) {
        throw SourceError("damaged ZIP archive: " + why(reading.get()));
    }
    MemberCollector members(budget);
    for (;;) {
        archive_entry* entry = nullptr;
        const int status = archive_read_next_header(reading.get(), &entry);
        if (status == ARCHIVE_EOF) break;
        if (status < ARCHIVE_WARN) {
            // Without its central directory the archive is read member by member, and one cut
            // off between two members ends there, without a word from libarchive.
            throw SourceError("damaged ZIP archive: " +
                              why(reading.get(), "a member's header cannot be read"));
        }
        const char* raw = archive_entry_pathname(entry);
        if (raw == nullptr) throw SourceError("damaged ZIP archive: a member has no readable name");
        const ZipEntry* const entry_listed = listed.next(raw);
        std::string name = checked_member_name(raw);
        if (archive_entry_filetype(entry) != AE_IFREG) {
            members.pass_over();  // folders are in the paths
            continue;
        }
        const bool stated = archive_entry_size_is_set(entry);
        const std::uint64_t declared =
            stated ? static_cast<std::uint64_t>(archive_entry_size(entry)) : 0;
        members.begin(std::move(name), declared, stated);
        if (archive_entry_is_encrypted(entry)) {
            refuse_member(members.current_name(), "encrypted, which the program does not read");
        }
        // Data of a method libarchive does not read is refused in the words the page uses.
        if (entry_listed && !zip_method_read_by_the_program(entry_listed->method)) {
            refuse_zip_method(entry_listed->method, members);
        }
        read_member(reading.get(), members, entry_listed);
    }
    return members.take();
}

}  // namespace

std::vector<MemoryIssueSource::File> read_zip_members(int fd, std::int64_t size,
                                                      ReadBudget* budget) {
    FileCursor cursor(fd, size, budget);
    return read_members(cursor, budget);
}

std::vector<MemoryIssueSource::File> read_zip_members(std::span<const std::uint8_t> bytes,
                                                      ReadBudget* budget) {
    FileCursor cursor(bytes);
    return read_members(cursor, budget);
}

}  // namespace vortlen
