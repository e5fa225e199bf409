// Bytes held in memory, read from their start: a member of an issue held in memory, a test's
// file, a fuzz input. The source reads the bytes where they are, so they must outlive it.
#pragma once

#include <sys/types.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <string_view>

#include "console/byte_source.h"

namespace vortlen {

class SpanSource final : public ByteSource {
public:
    explicit SpanSource(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}
    explicit SpanSource(std::string_view bytes)
        : bytes_(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()) {}

    ssize_t read(std::uint8_t* into, std::size_t count) override {
        const std::size_t given = std::min(count, bytes_.size() - position_);
        if (given > 0) std::memcpy(into, bytes_.data() + position_, given);
        position_ += given;
        return static_cast<ssize_t>(given);
    }

    // How many bytes were read.
    std::size_t position() const { return position_; }

private:
    std::span<const std::uint8_t> bytes_;
    std::size_t position_ = 0;
};

}  // namespace vortlen
