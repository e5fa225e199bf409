// ZIP archives through libarchive, read with pread from the caller's descriptor.
#include "source/archive/zip_members.h"

#include <archive.h>
#include <archive_entry.h>
#include <locale.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <memory>

#include "source/archive/member_rules.h"
#include "source/archive/zip_directory.h"
#include "source/source_error.h"

namespace vortlen {

namespace {

constexpr std::size_t kBlockBytes = 64 * 1024;

// The archive file as libarchive asks for it: blocks from a position, skips and seeks, never
// moving the descriptor's own offset.
struct FileCursor {
    int fd = -1;
    std::int64_t size = 0;
    std::int64_t position = 0;
    std::array<std::uint8_t, kBlockBytes> block{};
};

la_ssize_t read_block(archive* reading, void* data, const void** buffer) {
    auto& cursor = *static_cast<FileCursor*>(data);
    ssize_t got;
    do {
        got = ::pread(cursor.fd, cursor.block.data(), cursor.block.size(), cursor.position);
    } while (got < 0 && errno == EINTR);
    if (got < 0) {
        archive_set_error(reading, errno, "cannot read the archive: %s", std::strerror(errno));
        return ARCHIVE_FATAL;
    }
    cursor.position += got;
    *buffer = cursor.block.data();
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

void read_member(archive* reading, MemberCollector& members) {
    std::array<std::uint8_t, kBlockBytes> expanded;
    for (;;) {
        const la_ssize_t got = archive_read_data(reading, expanded.data(), expanded.size());
        // Damage, or a method libarchive does not read (the shrinking, reducing and imploding
        // of the first DOS archivers among them): its message says which.
        if (got < 0) refuse_member(members.current_name(), "cannot be read: " + why(reading));
        if (got == 0) return;
        members.append(std::span(expanded).first(static_cast<std::size_t>(got)));
    }
}

}  // namespace

std::vector<MemoryIssueSource::File> read_zip_members(int fd, std::int64_t size) {
    check_zip_local_names(fd, size);
    const Utf8ThreadLocale names_as_stored;
    std::unique_ptr<archive, ArchiveFree> reading(archive_read_new());
    if (!reading) throw SourceError("out of memory opening the archive");
    auto cursor = std::make_unique<FileCursor>();
    cursor->fd = fd;
    cursor->size = size;
    archive_read_support_format_zip(reading.get());
    archive_read_set_read_callback(reading.get(), read_block);
    archive_read_set_seek_callback(reading.get(), seek_to);
    archive_read_set_skip_callback(reading.get(), skip_by);
    archive_read_set_callback_data(reading.get(), cursor.get());
    if (archive_read_open1(reading.get()) != ARCHIVE_OK) {
        throw SourceError("damaged ZIP archive: " + why(reading.get()));
    }
    MemberCollector members;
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
        std::string name = checked_member_name(raw);
        if (archive_entry_filetype(entry) != AE_IFREG) continue;  // folders are in the paths
        const bool stated = archive_entry_size_is_set(entry);
        const std::uint64_t declared =
            stated ? static_cast<std::uint64_t>(archive_entry_size(entry)) : 0;
        members.begin(std::move(name), declared, stated);
        if (archive_entry_is_encrypted(entry)) {
            refuse_member(members.current_name(), "encrypted, which the program does not read");
        }
        read_member(reading.get(), members);
    }
    return members.take();
}

}  // namespace vortlen
