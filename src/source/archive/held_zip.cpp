/*
 * Keeps a ZIP's directory and a descriptor, and unpacks one member at each call. Holding reads the
 * directory, sets aside the entries that are no files, sorts the rest by where their data lies,
 * and gives null at the first thing that does not fit. Unpacking starts at the entry's own offset,
 * copies or inflates the data piece by piece, and feeds each run to both a collector and a running
 * CRC, which are checked once the data ends. An entry and its name share one index throughout.
 */
#include "source/archive/held_zip.h"

#include <fcntl.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>

#include "source/archive/member_rules.h"
#include "source/archive/zip_member_data.h"
#include "source/fd_source.h"
#include "source/source_error.h"
#include "source/source_limits.h"

namespace vortlen {

namespace {

constexpr std::uint16_t kStored = 0;
constexpr std::uint16_t kDeflated = 8;
constexpr std::uint16_t kEncrypted = 0x1;
constexpr std::size_t kPieceBytes = 64 * 1024;

// Up to `count` bytes from `offset` into `into`; fewer only at the end of the file.
std::size_t read_at(int fd, std::uint8_t* into, std::size_t count, std::int64_t offset) {
    const ssize_t got = read_fully_at(fd, into, count, offset);
    if (got < 0) throw SourceError(std::string("cannot read the archive: ") + std::strerror(errno));
    return static_cast<std::size_t>(got);
}

// Ties zlib's state to a scope, so that it is freed when a refused member or a spent budget throws
// out of the loop. It is not copied, as two copies would free the same state.
struct Inflating {
    z_stream stream{};
    Inflating() {
        // Negative window bits ask zlib for raw deflate, which is how a ZIP stores it, with no
        // zlib header or checksum.
        if (inflateInit2(&stream, -MAX_WBITS) != Z_OK)
            throw SourceError("out of memory opening the archive");
    }
    ~Inflating() { inflateEnd(&stream); }
    Inflating(const Inflating&) = delete;
    Inflating& operator=(const Inflating&) = delete;
};

}  // namespace

std::shared_ptr<const HeldZip> HeldZip::hold(int fd, std::int64_t size) {
    std::shared_ptr<HeldZip> held(new HeldZip);
    std::vector<ZipEntry> entries;
    // The directory is held for the run: within what one file may hold, else read (and refused)
    // as a file beyond its budget.
    FileBudget directory;
    try {
        entries = read_zip_directory(
            [&](std::int64_t offset, std::size_t count) {
                std::vector<std::uint8_t> bytes(count);
                // The buffer is cut to what was read, so a range past the end of the file gives
                // fewer bytes and a negative offset gives none.
                bytes.resize(offset < 0 ? 0 : read_at(fd, bytes.data(), count, offset));
                return bytes;
            },
            size, &directory);
    } catch (const SourceError&) {
        return nullptr;  // refused by the archive library's reading, in its words
    } catch (const BudgetSpent&) {
        return nullptr;
    }
    std::uint64_t total = 0;
    // What is removed is still counted, for others().
    held->others_ = std::erase_if(entries, [](const ZipEntry& entry) { return !entry.is_file; });
    // Sorting comes before the names are gathered, so that names_[k] belongs to entries_[k].
    std::sort(entries.begin(), entries.end(), [](const ZipEntry& a, const ZipEntry& b) {
        return a.data_offset < b.data_offset;
    });
    for (const ZipEntry& entry : entries) {
        total += entry.size;
        const bool readable = (entry.method == kStored || entry.method == kDeflated) &&
                              (entry.flags & kEncrypted) == 0;
        // The total is tested at each entry, so the sum stops growing at the first one that passes
        // a bound.
        if (!readable || entry.size > kMaxArchiveMemberBytes || total > kMaxArchiveTotalBytes) {
            return nullptr;
        }
        try {
            std::string name = checked_member_name(entry.name);
            if (name.empty()) return nullptr;
            held->names_.push_back(std::move(name));
        } catch (const SourceError&) {
            return nullptr;
        }
    }
    // The duplicate stays open when the caller closes `fd`.
    held->file_ = UniqueFd(::fcntl(fd, F_DUPFD_CLOEXEC, 0));
    if (!held->file_) return nullptr;
    held->entries_ = std::move(entries);
    held->size_ = size;
    return held;
}

// Counts capacities, not sizes, since that is the room the vectors and strings have taken.
std::uint64_t HeldZip::held_bytes() const {
    std::uint64_t bytes = sizeof(HeldZip) + entries_.capacity() * sizeof(ZipEntry) +
                          names_.capacity() * sizeof(std::string);
    for (std::size_t k = 0; k < entries_.size(); ++k) {
        bytes += entries_[k].name.capacity() + names_[k].capacity();
    }
    return bytes;
}

// Works on locals and only reads the object, so calls do not disturb each other. The buffers are
// on the stack, 64 KiB for a stored member and 128 KiB for a deflated one, which a thread's stack
// must have room for.
MemoryIssueSource::File HeldZip::member(std::size_t k, ReadBudget* budget) const {
    const ZipEntry& entry = entries_.at(k);
    MemberCollector members(budget);
    members.begin(names_[k], entry.size, true);
    std::int64_t at = entry.data_offset;
    std::uint64_t left = entry.packed_size;
    std::array<std::uint8_t, kPieceBytes> packed;
    // The next piece of the member's data as the archive holds it; the archive cut short since
    // it was held is said so as the page says it.
    const auto next_piece = [&]() -> std::size_t {
        // The directory's packed size bounds the reading: 100,000 packed bytes come as 65,536,
        // then 34,464, then 0, which ends the data.
        const auto count = static_cast<std::size_t>(std::min<std::uint64_t>(left, kPieceBytes));
        if (count == 0) return 0;
        if (read_at(file_.get(), packed.data(), count, at) < count)
            refuse_member(members.current_name(), "cannot be read: the ZIP archive is cut short");
        at += static_cast<std::int64_t>(count);
        left -= count;
        return count;
    };
    uLong crc = crc32(0, nullptr, 0);
    const auto take = [&](const std::uint8_t* bytes, std::size_t count) {
        members.append(std::span(bytes, count));
        crc = crc32(crc, bytes, static_cast<uInt>(count));
    };
    if (entry.method == kStored) {
        for (std::size_t got = next_piece(); got > 0; got = next_piece()) take(packed.data(), got);
    } else {
        Inflating inflating;
        z_stream& stream = inflating.stream;
        std::array<std::uint8_t, kPieceBytes> expanded;
        int status = Z_OK;
        bool filled = false;  // the last run filled the buffer: more may come without input
        while (status != Z_STREAM_END) {
            // New input is fetched only when the last piece is used up and zlib has no output
            // waiting; fetching sooner could report a stream as cut short while its last bytes are
            // still inside zlib.
            if (stream.avail_in == 0 && !filled) {
                stream.avail_in = static_cast<uInt>(next_piece());
                stream.next_in = packed.data();
                if (stream.avail_in == 0)
                    refuse_member(members.current_name(), "cannot be read: damaged: cut short");
            }
            stream.next_out = expanded.data();
            stream.avail_out = static_cast<uInt>(expanded.size());
            status = inflate(&stream, Z_NO_FLUSH);
            // The last run filled the buffer exactly and nothing was left to give. This is no
            // damage: clearing `filled` makes the next round fetch input.
            if (status == Z_BUF_ERROR && stream.avail_in == 0) {  // more input needed
                filled = false;
                continue;
            }
            if (status != Z_OK && status != Z_STREAM_END) {
                refuse_member(members.current_name(),
                              std::string("cannot be read: damaged: ") +
                                  (stream.msg != nullptr ? stream.msg : "not a deflate stream"));
            }
            filled = stream.avail_out == 0;
            // Runs are handed on before the stream ends, so the collector can stop a member while
            // it is still expanding.
            take(expanded.data(), expanded.size() - stream.avail_out);
        }
    }
    members.check_complete();
    check_zip_crc(static_cast<std::uint32_t>(crc), entry.crc, members);
    return std::move(members.take().front());
}

}  // namespace vortlen
