// A raw deflate stream (RFC 1951) inflated without zlib, for the web page: its input is pulled
// in pieces from the page, and what comes out is handed on in runs as it is decoded, so the
// caller counts every byte against its bounds and stops a member that expands past them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <stdexcept>

namespace vortlen {

// Fills the span with the next bytes of the stream; returns how many (0: no more).
using ReadBytes = std::function<std::size_t(std::span<std::uint8_t>)>;
// Takes the next run of bytes that came out (it may throw to stop the inflation).
using TakeBytes = std::function<void(std::span<const std::uint8_t>)>;

// A stream that is cut short or not deflate; what() says how ("damaged: ...").
class DamagedStream : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Inflates the stream `read` gives until its last block ends. Throws DamagedStream; what `take`
// throws passes through.
void inflate_raw(const ReadBytes& read, const TakeBytes& take);

}  // namespace vortlen
