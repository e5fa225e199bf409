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

#include "fuzz_support.h"
#include "source/archive/archive_members.h"
#include "source/source_error.h"

namespace {

using vortlen::fuzz::check;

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
        vortlen::fuzz::check_members(members);
    } catch (const vortlen::SourceError& error) {
        check(error.what()[0] != '\0');
    }
    return 0;
}
