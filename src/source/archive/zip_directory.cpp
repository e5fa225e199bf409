/*
 * Finds the directory of a ZIP archive, lists its entries and holds each against the member's own
 * header before any data is read. end_record() gives the directory's place and count, ZIP64 values
 * replacing the narrow ones; listed_entries() walks it record by record; local_header() fetches
 * what stands before a member's data. read_zip_directory() runs these in that order, keeps their
 * results in lists that share one index, and ends with a test that no members overlap. Wide sizes
 * and offsets are held under kLargest before they are summed, so that the sums stay within 64
 * bits.
 */
#include "source/archive/zip_directory.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <string_view>

#include "console/utf8.h"
#include "source/archive/member_rules.h"
#include "source/archive/zip_records.h"
#include "source/source_error.h"

namespace vortlen {

namespace {

using namespace zip;

constexpr std::uint16_t kEncrypted = 0x1;
constexpr std::uint16_t kUtf8Name = 0x800;
constexpr std::uint16_t kStored = 0;
constexpr std::uint8_t kMadeByUnix = 3;
// The file type is the top four bits of a Unix mode: 0xa for a link (0xa1ff), 0x4 for a folder
// (0x41ed).
constexpr std::uint32_t kUnixLink = 0xa;
constexpr std::uint32_t kUnixFolder = 0x4;
constexpr std::uint32_t kZip64Size = 0xffffffff;
// Sizes and offsets beyond this are no archive's: far beyond the bounds of what is read.
constexpr std::uint64_t kLargest = std::uint64_t{1} << 56;

bool starts_with(std::span<const std::uint8_t> head, std::string_view signature,
                 std::size_t at = 0) {
    if (head.size() < at + signature.size()) return false;
    return std::memcmp(head.data() + at, signature.data(), signature.size()) == 0;
}

[[noreturn]] void damaged_directory() {
    throw SourceError("the ZIP archive's central directory is damaged");
}

// The 64-bit fields of a ZIP64 member's extra field, taken in their order.
class Zip64Fields {
public:
    // Each block is a two-byte id, a two-byte length and that many bytes, so one with 5 bytes of
    // content moves `at` on by 9. The length is checked before `at` moves, which keeps
    // extra.size() - at from wrapping. A block that overruns the rest ends the search with no
    // fields, and take() then gives false. fields_ is a view: the bytes behind `extra` must
    // outlive this object.
    explicit Zip64Fields(std::span<const std::uint8_t> extra) {
        for (std::size_t at = 0; extra.size() - at >= 4;) {
            const std::size_t length = little16(extra.data() + at + 2);
            if (extra.size() - at - 4 < length) return;
            if (little16(extra.data() + at) == kZip64ExtraId) {
                fields_ = extra.subspan(at + 4, length);
                return;
            }
            at += 4 + length;
        }
    }
    // The next field into `value`; false where there is none.
    bool take(std::uint64_t& value) {
        if (fields_.size() < 8) return false;
        value = little64(fields_.data());
        fields_ = fields_.subspan(8);
        return true;
    }
    // The same, only where `value` says that it stands here (all ones in the entry's field).
    bool take_if(std::uint64_t& value) { return value != kZip64Size || take(value); }

private:
    std::span<const std::uint8_t> fields_;
};

struct EndRecord {
    std::int64_t at = 0;  // the record that ends the directory: the ZIP64 one where there is one
    std::int64_t directory_offset = 0;
    std::size_t directory_bytes = 0;
    std::size_t entries = 0;
};

// The last end record of the archive (it may be followed by padding), checked: one disk, no
// ZIP64, its directory before it.
EndRecord end_record(const ReadArchiveAt& read_at, std::int64_t size) {
    // The end record can be followed by a comment, so the search covers the record's length plus
    // the longest comment; an archive shorter than that is read from 0.
    const std::int64_t tail_start = std::max<std::int64_t>(
        0, size - static_cast<std::int64_t>(kEndRecordBytes + kMaxCommentBytes));
    const std::vector<std::uint8_t> tail =
        read_at(tail_start, static_cast<std::size_t>(size - tail_start));
    std::optional<std::size_t> found;
    if (tail.size() >= kEndRecordBytes) {
        // Goes from the last place a whole record fits down to 0, the decrement being in the
        // condition because `at` is unsigned: a tail of 30 bytes and a record of 22 try 8 to 0.
        // The match nearest the end is taken.
        for (std::size_t at = tail.size() - kEndRecordBytes + 1; at-- > 0;) {
            if (little32(tail.data() + at) == kEndRecordSignature) {
                found = at;
                break;
            }
        }
    }
    if (!found) throw SourceError("damaged ZIP archive: no central directory (cut short?)");
    const std::uint8_t* record = tail.data() + *found;
    // The values go in the order of EndRecord's fields, not of the record: offset, then bytes,
    // then entries.
    EndRecord end{tail_start + static_cast<std::int64_t>(*found), little32(record + 16),
                  little32(record + 12), little16(record + 10)};
    if (little16(record + 4) != 0 || little16(record + 6) != 0 ||
        little16(record + 8) != end.entries) {
        throw SourceError("a ZIP archive split over several disks is not read");
    }
    // A ZIP64 archive (of more than 65,535 entries or 4 GiB, or written by a tool that did not
    // know its sizes beforehand) says where its own end record is, just before.
    if (end.at >= static_cast<std::int64_t>(kZip64LocatorBytes)) {
        const std::vector<std::uint8_t> locator =
            read_at(end.at - static_cast<std::int64_t>(kZip64LocatorBytes), kZip64LocatorBytes);
        if (locator.size() == kZip64LocatorBytes &&
            little32(locator.data()) == kZip64LocatorSignature) {
            const std::uint64_t at = little64(locator.data() + 8);
            if (little32(locator.data() + 4) != 0 || little32(locator.data() + 16) > 1)
                throw SourceError("a ZIP archive split over several disks is not read");
            // The bound on `at` comes first, so that the sum and the cast after it cannot
            // overflow; the record must then end no later than its locator starts.
            if (at > kLargest || static_cast<std::int64_t>(at + kZip64EndRecordBytes) >
                                     end.at - static_cast<std::int64_t>(kZip64LocatorBytes))
                damaged_directory();
            const std::vector<std::uint8_t> wide =
                read_at(static_cast<std::int64_t>(at), kZip64EndRecordBytes);
            if (wide.size() < kZip64EndRecordBytes ||
                little32(wide.data()) != kZip64EndRecordSignature)
                damaged_directory();
            if (little32(wide.data() + 16) != 0 || little32(wide.data() + 20) != 0 ||
                little64(wide.data() + 24) != little64(wide.data() + 32))
                throw SourceError("a ZIP archive split over several disks is not read");
            const std::uint64_t entries = little64(wide.data() + 32);
            const std::uint64_t bytes = little64(wide.data() + 40);
            const std::uint64_t offset = little64(wide.data() + 48);
            if (entries > kLargest || bytes > kLargest || offset > kLargest) damaged_directory();
            // Replaces all four values, `at` included, so the test below holds the directory
            // against the start of the ZIP64 record rather than of the narrow one.
            end = {static_cast<std::int64_t>(at), static_cast<std::int64_t>(offset),
                   static_cast<std::size_t>(bytes), static_cast<std::size_t>(entries)};
        }
    }
    if (end.directory_offset + static_cast<std::int64_t>(end.directory_bytes) > end.at)
        damaged_directory();
    return end;
}

// An entry as the directory states it, with its local header's offset.
struct Listed {
    ZipEntry entry;
    std::int64_t local_offset = 0;
};

std::vector<Listed> listed_entries(const ReadArchiveAt& read_at, const EndRecord& end) {
    const std::vector<std::uint8_t> bytes = read_at(end.directory_offset, end.directory_bytes);
    if (bytes.size() < end.directory_bytes) damaged_directory();
    std::vector<Listed> listed;
    std::size_t at = 0;
    for (std::size_t i = 0; i < end.entries; ++i) {
        // `at` never passes bytes.size(): the fixed part is checked before its lengths are read,
        // and the full length before `at` moves on, so this subtraction cannot wrap.
        if (bytes.size() - at < kDirectoryEntryBytes) damaged_directory();
        const std::uint8_t* record = bytes.data() + at;
        if (little32(record) != kDirectoryEntrySignature) damaged_directory();
        const std::size_t name_bytes = little16(record + 28);
        const std::size_t extra_bytes = little16(record + 30);
        const std::size_t length =
            kDirectoryEntryBytes + name_bytes + extra_bytes + little16(record + 32);
        if (bytes.size() - at < length) damaged_directory();
        const std::span<const std::uint8_t> extra(record + kDirectoryEntryBytes + name_bytes,
                                                  extra_bytes);
        Listed item;
        ZipEntry& entry = item.entry;
        entry.name.assign(reinterpret_cast<const char*>(record + kDirectoryEntryBytes), name_bytes);
        entry.flags = static_cast<std::uint16_t>(little16(record + 8));
        entry.method = static_cast<std::uint16_t>(little16(record + 10));
        entry.crc = little32(record + 16);
        entry.packed_size = little32(record + 20);
        entry.size = little32(record + 24);
        // A mode is looked for only in a record made on Unix, in the upper half of its attributes:
        // 0x41ed0000 >> 28 is 4, a folder. For others the type is 0 and the name's closing slash
        // alone tells a folder.
        const std::uint32_t unix_type =
            (little16(record + 4) >> 8) == kMadeByUnix ? little32(record + 38) >> 28 : 0;
        entry.is_file =
            !entry.name.ends_with('/') && unix_type != kUnixFolder && unix_type != kUnixLink;
        std::uint64_t local_offset = little32(record + 42);
        // A ZIP64 member's fields too wide for the entry are in its extra field, in this order.
        Zip64Fields wide(extra);
        // The order of the calls matters, since the extra field holds only the values marked with
        // all ones: where the local offset alone is marked, it is the first field there. A marked
        // value with no field left is damage.
        if (!wide.take_if(entry.size) || !wide.take_if(entry.packed_size) ||
            !wide.take_if(local_offset) || entry.size > kLargest || entry.packed_size > kLargest ||
            local_offset > kLargest)
            damaged_directory();
        item.local_offset = static_cast<std::int64_t>(local_offset);
        listed.push_back(std::move(item));
        at += length;
    }
    // The directory holds the entries it counts and nothing more.
    if (at != bytes.size()) damaged_directory();
    return listed;
}

// A member's local header, as far as it is there.
struct LocalHeader {
    std::uint16_t flags = 0;
    std::uint16_t method = 0;
    std::uint32_t crc = 0;
    std::uint64_t packed_size = 0;
    std::uint64_t size = 0;
    std::string name;
    std::int64_t data_offset = 0;
};

// Gives nothing where the header lies outside the archive, lacks its signature or is cut short;
// the caller refuses the member then, once the names have been compared. `offset` is at most
// kLargest here, so the sums below fit.
std::optional<LocalHeader> local_header(const ReadArchiveAt& read_at, std::int64_t offset,
                                        std::int64_t size) {
    if (offset + static_cast<std::int64_t>(kLocalHeaderBytes) > size) return std::nullopt;
    const std::vector<std::uint8_t> fixed = read_at(offset, kLocalHeaderBytes);
    if (fixed.size() < kLocalHeaderBytes || little32(fixed.data()) != kLocalHeaderSignature)
        return std::nullopt;
    LocalHeader header;
    header.flags = static_cast<std::uint16_t>(little16(fixed.data() + 6));
    header.method = static_cast<std::uint16_t>(little16(fixed.data() + 8));
    header.crc = little32(fixed.data() + 14);
    header.packed_size = little32(fixed.data() + 18);
    header.size = little32(fixed.data() + 22);
    const std::size_t name_bytes = little16(fixed.data() + 26);
    const std::size_t extra_bytes = little16(fixed.data() + 28);
    const std::vector<std::uint8_t> named =
        read_at(offset + static_cast<std::int64_t>(kLocalHeaderBytes), name_bytes + extra_bytes);
    if (named.size() < name_bytes + extra_bytes) return std::nullopt;
    header.name.assign(named.begin(), named.begin() + static_cast<std::ptrdiff_t>(name_bytes));
    // A ZIP64 member's local header holds both sizes in its extra field where it says so.
    Zip64Fields wide(std::span<const std::uint8_t>(named).subspan(name_bytes));
    // Unlike in the directory, one marked size means that both stand in the extra field, so both
    // are taken, size first, even when only one is all ones.
    if (header.size == kZip64Size || header.packed_size == kZip64Size) {
        if (!wide.take(header.size) || !wide.take(header.packed_size)) return std::nullopt;
    }
    // Only the local header can tell where the data starts: its extra field has a length of its
    // own, which may differ from the directory's.
    header.data_offset =
        offset + static_cast<std::int64_t>(kLocalHeaderBytes + name_bytes + extra_bytes);
    return header;
}

bool is_utf8(std::string_view text) {
    while (!text.empty()) {
        const Utf8Character first = first_utf8_character(text);
        if (!first.character) return false;
        text.remove_prefix(first.length);
    }
    return true;
}

// What the local header states against what the directory states; a 0 in the local header is
// a value it leaves to the data descriptor after the data, and so to the directory.
void check_agreement(const std::string& name, const ZipEntry& entry, const LocalHeader& local) {
    const auto differ = [&](const char* what) {
        refuse_member(name, std::string("cannot be read: its local header and the archive's "
                                        "directory disagree on its ") +
                                what);
    };
    // The method has to agree in every case, while of the flags only the encryption bit is
    // compared.
    if (local.method != entry.method) differ("method");
    if ((local.flags & kEncrypted) != (entry.flags & kEncrypted)) differ("encryption");
    if (local.crc != 0 && local.crc != entry.crc) differ("CRC");
    if (local.packed_size != 0 && local.packed_size != entry.packed_size) differ("packed size");
    if (local.size != 0 && local.size != entry.size) differ("size");
}

}  // namespace

bool looks_like_zip(std::span<const std::uint8_t> head) {
    if (starts_with(head, "PK\3\4") || starts_with(head, "PK\5\6")) return true;
    return (starts_with(head, "PK\7\x08") || starts_with(head, "PK00")) &&
           starts_with(head, "PK\3\4", 4);
}

std::vector<ZipEntry> read_zip_directory(const ReadArchiveAt& read_at, std::int64_t size,
                                         ReadBudget* budget) {
    const EndRecord end = end_record(read_at, size);
    if (budget != nullptr) budget->charge(end.directory_bytes, 0);
    std::vector<Listed> listed = listed_entries(read_at, end);
    std::vector<std::optional<LocalHeader>> locals;
    locals.reserve(listed.size());
    // Every member's local name against the directory's, before any other check.
    for (const Listed& item : listed) {
        // An unreadable header is kept as an empty place, so locals[i] still belongs to listed[i].
        // It is refused in the loop below, so a name that differs further on is reported first.
        locals.push_back(local_header(read_at, item.local_offset, size));
        if (locals.back()) check_local_name(locals.back()->name, item.entry.name);
    }
    struct Span {
        std::int64_t start, end;
        std::size_t index;
    };
    std::vector<Span> spans;
    std::vector<std::string> names;
    for (std::size_t i = 0; i < listed.size(); ++i) {
        ZipEntry& entry = listed[i].entry;
        if ((entry.flags & kUtf8Name) && !is_utf8(entry.name))
            throw SourceError("damaged ZIP archive: a member has no readable name");
        names.push_back(checked_member_name(entry.name));
        const std::string& name = names.back();
        if (!locals[i]) refuse_member(name, "cannot be read: the ZIP archive is damaged");
        check_agreement(name, entry, *locals[i]);
        // Stored data is the file itself, so its two sizes must be equal.
        if (entry.method == kStored && entry.packed_size != entry.size)
            refuse_member(name, "cannot be read: the ZIP archive is damaged");
        entry.data_offset = locals[i]->data_offset;
        const std::int64_t data_end =
            entry.data_offset + static_cast<std::int64_t>(entry.packed_size);
        if (data_end > size) refuse_member(name, "cannot be read: the ZIP archive is cut short");
        if (data_end > end.directory_offset)
            refuse_member(name, "cannot be read: the ZIP archive is damaged");
        // The span starts at the local header, not at the data, so that overlapping headers count
        // as well. A data descriptor after the data belongs to no span.
        spans.push_back({listed[i].local_offset, data_end, i});
    }
    // No two members share a byte: a member read twice under two names is no archive's doing.
    std::sort(spans.begin(), spans.end(),
              [](const Span& a, const Span& b) { return a.start < b.start; });
    // Comparing neighbours is enough once the spans are sorted by start: while each begins at or
    // after the end of the one before, the ends rise too. The end is exclusive, so 0-50 and 50-80
    // pass, and 0-50 and 49-80 do not. Two entries with one local header start alike and are
    // refused here.
    for (std::size_t k = 1; k < spans.size(); ++k) {
        if (spans[k].start < spans[k - 1].end) {
            // Of the two, the one listed later in the directory is named, whatever their places in
            // the archive.
            refuse_member(names[std::max(spans[k].index, spans[k - 1].index)],
                          "cannot be read: its data overlaps another member's");
        }
    }
    std::vector<ZipEntry> entries;
    entries.reserve(listed.size());
    // Only the spans were sorted, so the entries leave in the directory's order.
    for (Listed& item : listed) entries.push_back(std::move(item.entry));
    return entries;
}

}  // namespace vortlen
