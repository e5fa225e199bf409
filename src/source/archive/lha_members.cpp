// LHA archives through liblhasa, which decodes every method the DOS-era archivers wrote
// (-lh0- to -lh7-, -lzs-, -lz4-, -lz5-). Each member is checked against its header's length and
// CRC, and the archive must end where its last member ends (or at the end mark, a zero byte).
#include "source/archive/lha_members.h"

#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <memory>
#include <span>

#include "source/archive/lha_data.h"
#include "source/archive/member_rules.h"
#include "source/source_error.h"

extern "C" {
#include <lhasa.h>
}

namespace vortlen {

namespace {

constexpr std::size_t kBlockBytes = 64 * 1024;

// The archive's file, or the archive held in memory (an archive inside another), read where it
// lies.
struct FileCursor {
    int fd = -1;
    std::int64_t size = 0;
    std::int64_t position = 0;
    bool failed = false;  // a read of the file itself failed (not the archive's damage)
    int error = 0;
    std::span<const std::uint8_t> held;  // where fd is -1

    // Up to `count` bytes from `offset`, as pread gives them.
    ssize_t read_at(void* into, std::size_t count, std::int64_t offset) const {
        if (fd >= 0) return ::pread(fd, into, count, offset);
        if (offset < 0 || offset >= size) return 0;
        const std::size_t got =
            std::min(count, held.size() - static_cast<std::size_t>(offset));
        std::memcpy(into, held.data() + offset, got);
        return static_cast<ssize_t>(got);
    }
};

int read_bytes(void* handle, void* into, std::size_t count) {
    auto& cursor = *static_cast<FileCursor*>(handle);
    ssize_t got;
    do {
        got = cursor.read_at(into, count, cursor.position);
    } while (got < 0 && errno == EINTR);
    if (got < 0) {
        cursor.failed = true;
        cursor.error = errno;
        return -1;
    }
    cursor.position += got;
    return static_cast<int>(got);
}

int skip_bytes(void* handle, std::size_t count) {
    auto& cursor = *static_cast<FileCursor*>(handle);
    if (static_cast<std::uint64_t>(cursor.size - cursor.position) < count) return 0;
    cursor.position += static_cast<std::int64_t>(count);
    return 1;
}

void close_nothing(void*) {}  // the descriptor belongs to the caller

constexpr LHAInputStreamType kStreamType = {read_bytes, skip_bytes, close_nothing};

struct ReaderFree {
    void operator()(LHAReader* reader) const { lha_reader_free(reader); }
};
struct StreamFree {
    void operator()(LHAInputStream* stream) const { lha_input_stream_free(stream); }
};

void throw_if_unreadable(const FileCursor& cursor) {
    if (cursor.failed) {
        throw SourceError(std::string("cannot read the archive: ") + std::strerror(cursor.error));
    }
}

void read_member(LHAReader* reader, const LHAFileHeader& header, MemberCollector& members,
                 const FileCursor& cursor) {
    std::array<std::uint8_t, kBlockBytes> expanded;
    std::uint16_t crc = 0;
    for (;;) {
        const std::size_t got = lha_reader_read(reader, expanded.data(), expanded.size());
        throw_if_unreadable(cursor);
        if (got == 0) break;
        const auto run = std::span(expanded).first(got);
        members.append(run);
        crc = lha_crc16(crc, run);
    }
    if (members.current_size() != header.length) {
        refuse_member(members.current_name(),
                      "damaged: only " + std::to_string(members.current_size()) + " of its " +
                          std::to_string(header.length) + " bytes could be read");
    }
    if (crc != header.crc) refuse_member(members.current_name(), "damaged: its CRC does not match");
}

// After the last member: the end of the file, an end mark (a zero byte), or the 1Ah bytes that
// pad a file sent by XMODEM to whole blocks.
bool ends_at(const FileCursor& cursor, std::int64_t position) {
    if (position >= cursor.size) return true;
    std::array<std::uint8_t, 512> rest;
    if (cursor.read_at(rest.data(), 1, position) != 1) return false;
    if (rest[0] == 0) return true;  // the end mark: whatever follows it is no member
    while (position < cursor.size) {
        const ssize_t got = cursor.read_at(rest.data(), rest.size(), position);
        if (got <= 0) return false;
        const auto read = std::span(rest).first(static_cast<std::size_t>(got));
        if (!std::all_of(read.begin(), read.end(), [](std::uint8_t b) { return b == 0x1A; })) {
            return false;
        }
        position += got;
    }
    return true;
}

// The member's path as the archive spells it, from the header's own bytes: the library
// lower-cases names for Unix, and the listing shows them as stored. Where the header holds no
// name of its own the library's stands.
std::string stored_name(const LHAFileHeader& header) {
    std::string name =
        lha_stored_name(std::span(header.raw_data, header.raw_data_len), header.header_level);
    if (!name.empty()) return name;
    return std::string(header.path != nullptr ? header.path : "") +
           (header.filename != nullptr ? header.filename : "");
}

std::string method_of(const LHAFileHeader& header) {
    return std::string(header.compress_method, strnlen(header.compress_method, 5));
}

// The members of the archive `cursor` reads.
std::vector<MemoryIssueSource::File> read_members(FileCursor& cursor, ReadBudget* budget) {
    std::unique_ptr<LHAInputStream, StreamFree> stream(lha_input_stream_new(&kStreamType, &cursor));
    if (!stream) throw SourceError("out of memory opening the archive");
    std::unique_ptr<LHAReader, ReaderFree> reader(lha_reader_new(stream.get()));
    if (!reader) throw SourceError("out of memory opening the archive");
    lha_reader_set_dir_policy(reader.get(), LHA_READER_DIR_PLAIN);

    MemberCollector members(budget);
    std::int64_t member_start = 0;
    for (;;) {
        const LHAFileHeader* header = lha_reader_next_file(reader.get());
        throw_if_unreadable(cursor);
        if (header == nullptr) {
            if (ends_at(cursor, member_start)) break;
            throw SourceError("damaged LHA archive: no readable header at byte " +
                              std::to_string(member_start));
        }
        member_start += static_cast<std::int64_t>(header->raw_data_len + header->compressed_length);
        std::string name = checked_member_name(stored_name(*header));
        const std::string method = method_of(*header);
        if (method == LHA_COMPRESS_TYPE_DIR) {
            members.pass_over();  // a folder or a link: no file to read
            continue;
        }
        members.begin(std::move(name), header->length);
        if (lha_decoder_for_name(const_cast<char*>(method.c_str())) == nullptr) {
            refuse_member(members.current_name(),
                          "compressed by " + method + ", a method the program does not read");
        }
        read_member(reader.get(), *header, members, cursor);
    }
    return members.take();
}

}  // namespace

std::vector<MemoryIssueSource::File> read_lha_members(int fd, std::int64_t size,
                                                      ReadBudget* budget) {
    FileCursor cursor{fd, size, 0, false, 0, {}};
    return read_members(cursor, budget);
}

std::vector<MemoryIssueSource::File> read_lha_members(std::span<const std::uint8_t> bytes,
                                                      ReadBudget* budget) {
    FileCursor cursor{-1, static_cast<std::int64_t>(bytes.size()), 0, false, 0, bytes};
    return read_members(cursor, budget);
}

}  // namespace vortlen
