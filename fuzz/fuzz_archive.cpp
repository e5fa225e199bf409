// Fuzzes the opening of an archive: the bytes as a file (a memory file, nothing on disk), told
// apart by content, then every member read. Checks that it ends with the members or a
// SourceError, never a crash or a hang; that what it reads is an archive by its head; and that
// every member it gives keeps the rules: a relative path with "/" between folders and no ".."
// or empty step, each member and all of them within the bounds.
#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>
#include <string_view>

#include "source/archive/archive_members.h"
#include "source/archive/member_rules.h"
#include "source/source_error.h"

namespace {

void check(bool holds) {
    if (!holds) std::abort();
}

void check_name(std::string_view name) {
    check(!name.empty() && !name.starts_with('/') && !name.ends_with('/'));
    check(name.find('\\') == std::string_view::npos);
    const bool letter =
        !name.empty() && ((name[0] >= 'A' && name[0] <= 'Z') || (name[0] >= 'a' && name[0] <= 'z'));
    check(!(letter && name.size() >= 2 && name[1] == ':'));  // a DOS drive
    std::size_t start = 0;
    while (start <= name.size()) {
        std::size_t end = name.find('/', start);
        if (end == std::string_view::npos) end = name.size();
        const std::string_view step = name.substr(start, end - start);
        check(!step.empty() && step != "." && step != "..");
        start = end + 1;
    }
}

class MemoryFile {
public:
    explicit MemoryFile(std::span<const std::uint8_t> bytes)
        : fd_(memfd_create("fuzz_archive", MFD_CLOEXEC)) {
        check(fd_ >= 0);
        std::size_t done = 0;
        while (done < bytes.size()) {
            const ssize_t wrote = ::write(fd_, bytes.data() + done, bytes.size() - done);
            check(wrote > 0);
            done += static_cast<std::size_t>(wrote);
        }
    }
    ~MemoryFile() { ::close(fd_); }
    MemoryFile(const MemoryFile&) = delete;
    MemoryFile& operator=(const MemoryFile&) = delete;
    int fd() const { return fd_; }

private:
    int fd_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
    const std::span<const std::uint8_t> input(bytes, size);
    const bool archive = vortlen::looks_like_archive(input);
    const MemoryFile file(input);
    try {
        const auto members = vortlen::read_archive_members(file.fd());
        check(archive);
        std::uint64_t total = 0;
        for (const auto& member : members) {
            check_name(member.name);
            check(member.bytes.size() <= vortlen::kMaxArchiveMemberBytes);
            total += member.bytes.size();
        }
        check(total <= vortlen::kMaxArchiveTotalBytes);
    } catch (const vortlen::SourceError& error) {
        check(error.what()[0] != '\0');
    }
    return 0;
}
