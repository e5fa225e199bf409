// A file of a directory, read through its open file descriptor.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <vector>

#include "console/byte_source.h"

namespace vortlen {

// Up to `count` bytes of the file open on `fd` from `offset` into `into`, with pread (the
// descriptor's own offset stays): fewer only at the end of the file; -1, errno set, where a read
// fails.
ssize_t read_fully_at(int fd, std::uint8_t* into, std::size_t count, std::int64_t offset);

// An open file descriptor, owned and closed by the source. It reads the file in large chunks and
// hands them out in the sizes asked for: a system call for every 128-byte block would cost more
// than reading the lines. A short count is the real end of the file, never a short system read.
class FdSource final : public ByteSource {
public:
    static constexpr std::size_t kChunkBytes = 64 * 1024;

    explicit FdSource(int fd) : fd_(fd) {}
    ~FdSource() override;
    FdSource(const FdSource&) = delete;
    FdSource& operator=(const FdSource&) = delete;
    ssize_t read(std::uint8_t* into, std::size_t count) override;
    std::int64_t known_size() const override;

private:
    // Reads the next chunk; returns 0 at the end of the file, or -errno.
    ssize_t read_chunk();

    int fd_ = -1;
    std::vector<std::uint8_t> chunk_ = std::vector<std::uint8_t>(kChunkBytes);
    std::size_t chunk_position_ = 0;
    std::size_t chunk_length_ = 0;
    bool file_ended_ = false;
};

}  // namespace vortlen
