// An LHA (LZH) archive read by the program itself, without liblhasa: its recognition, its
// headers' names, and, for the web page, the archive held in memory read whole with every
// member decoded (-lh0-, -lz4-, -pm0- stored; -lzs- and -lz5- LZSS; -lh1- adaptive Huffman;
// -lh4- to -lh7- static Huffman), under the member rules and in the words the program's own
// reading uses (lha_members.cpp, which the native tests hold it against).
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "source/memory_source.h"
#include "source/read_budget.h"

namespace vortlen {

// True when `head` (a file's first bytes) starts an LHA archive: "-lh?-" or "-lz?-" at offset
// 2, a header level of 0, 1 or 2, a length that holds the fixed fields, and for levels 0 and 1
// the checksum of the header's bytes when the head holds them all.
bool looks_like_lha(std::span<const std::uint8_t> head);

// LHA's CRC-16 (the reflected polynomial A001h) of `bytes`, continuing from `crc` (0 at first).
std::uint16_t lha_crc16(std::uint16_t crc, std::span<const std::uint8_t> bytes);

// A member's path as its header spells it, from the header's own bytes (`raw`, the extended
// headers included) at header level `level`, folders joined with "/"; empty where the header
// holds no name.
std::string lha_stored_name(std::span<const std::uint8_t> raw, int level);

// Every regular file of the LHA archive held in `bytes`, in the archive's order. Throws
// SourceError for a header that cannot be read where the archive does not end, a method not
// read here, data that comes out shorter than its header says or with another CRC, and what the
// member rules refuse; charged to `budget` (may be null) as each run of bytes comes out.
std::vector<MemoryIssueSource::File> read_lha_bytes(const std::vector<std::uint8_t>& bytes,
                                                    ReadBudget* budget = nullptr);

}  // namespace vortlen
