// The bounds on what an issue may hold in memory, the same for every way in (the program's
// sources and the web page, which reads them from its module).
#pragma once

#include <cstdint>

namespace vortlen {

inline constexpr std::uint64_t kMiB = 1024 * 1024;

// One file of an archive: far beyond any file of an issue.
inline constexpr std::uint64_t kMaxArchiveMemberBytes = 64 * kMiB;
// All the members of one archive together: enough for any issue many times over, and small
// enough that a thousand members just under the per-member bound cannot exhaust the machine.
inline constexpr std::uint64_t kMaxArchiveTotalBytes = 256 * kMiB;
// A disk image: no floppy image comes near this; anything larger is no disk the program reads.
inline constexpr std::uint64_t kMaxImageBytes = 16 * kMiB;

}  // namespace vortlen
